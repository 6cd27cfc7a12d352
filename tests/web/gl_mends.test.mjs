// Each mend over emscripten's GL emulation, left out through the page's
// address: the fault it mends must show, so that each mend is known to be
// needed and this test is known to catch its fault. With every mend in,
// the start frame is the desktop build's (viewer.test.mjs) and GL reports
// no error.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {
  differingPixels, openAnswering, pixel, sharedSession, startFrame,
} from './harness.mjs';

const session = sharedSession();

function openWithout(mends) {
  const query = mends ? `?without=${mends}` : '';
  return openAnswering(session, 'No', {path: `/${query}`});
}

const glErrors = (viewer) => viewer.console.filter((line) => /INVALID_|GL_INVALID|WebGL: /.test(line));
const violet = [255, 0, 255];

const faults = [
  {mend: 'vertex-colours', shows: 'the grid and the cube scrambled',
   check: async (v) => assert.ok(differingPixels(await v.canvasPicture(), startFrame) > 1000)},
  {mend: 'colour-after-end', shows: 'the sphere not in the cube\'s last colour',
   check: async (v) => assert.notDeepEqual(pixel(await v.canvasPicture(), 320, 420), violet)},
  {mend: 'draw-elements', shows: 'the sphere distorted',
   check: async (v) => assert.ok(differingPixels(await v.canvasPicture(), startFrame) > 1000)},
  {mend: 'look-at', shows: 'the view not where the camera looks',
   check: async (v) => assert.ok(differingPixels(await v.canvasPicture(), startFrame) > 1000)},
  {mend: 'hints', shows: 'WebGL refusing GL 1.1\'s perspective hint',
   check: async (v) => assert.ok(glErrors(v).length > 0, v.console.join('\n'))},
  {mend: 'shade-model', shows: 'the emulation warning of glShadeModel',
   check: async (v) => assert.ok(v.console.some((line) => /glShadeModel/.test(line)))},
  {mend: 'no-context', shows: 'GL called before there is a context throwing',
   check: async (v) => assert.ok(v.errors.length > 0)},
];

for (const fault of faults) {
  test(`without ${fault.mend}: ${fault.shows}`, async () => {
    const viewer = await openWithout(fault.mend);
    await fault.check(viewer);
    await viewer.close();
  });
}

test('with every mend, GL reports no error and the emulation no warning', async () => {
  const viewer = await openWithout('');
  assert.equal(differingPixels(await viewer.canvasPicture(), startFrame), 0);
  assert.deepEqual(glErrors(viewer), []);
  assert.equal(viewer.console.some((line) => /glShadeModel/.test(line)), false);
  assert.deepEqual(viewer.errors, []);
  await viewer.close();
});
