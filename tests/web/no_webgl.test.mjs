// A browser without WebGL: the viewer says it cannot make its GL context,
// as on a desktop without GL, and ends.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {Viewer} from '../../harness/web/browser.mjs';
import {sharedSession} from './harness.mjs';

const session = sharedSession({webgl: false});

test('without WebGL the viewer says it cannot make a GL context, and ends', async () => {
  const viewer = await Viewer.open(session.browser, session.server);
  await viewer.waitForDialog();
  await viewer.clickButton('No');
  const failure = await viewer.waitForDialog('ERROR');
  assert.deepEqual(failure, {caption: 'ERROR', text: "Can't Create A GL Rendering Context.",
                             buttons: ['OK']});
  await viewer.clickButton('OK');
  await viewer.waitFor(() => !document.getElementById('ended').hidden);
  assert.deepEqual(viewer.errors, []);
  await viewer.close();
});
