// A browser without WebGL: the viewer says it cannot make its GL context,
// as on a desktop without GL, and ends.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {launchBrowser, startServer, Viewer} from './harness.mjs';

let server, browser;
before(async () => {
  server = await startServer();
  browser = await launchBrowser({webgl: false});
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('without WebGL the viewer says it cannot make a GL context, and ends', async () => {
  const viewer = await Viewer.open(browser, server);
  await viewer.waitForDialog();
  await viewer.clickButton('No');
  const failure = await viewer.waitForDialog('ERROR');
  assert.deepEqual(failure, {caption: 'ERROR', text: "Can't Create A GL Rendering Context.",
                             buttons: ['OK']});
  await viewer.clickButton('OK');
  await viewer.page.waitForSelector('#ended:not([hidden])');
  assert.deepEqual(viewer.errors, []);
  await viewer.close();
});
