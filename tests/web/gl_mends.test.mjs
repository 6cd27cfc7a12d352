// Each mend over emscripten's GL emulation and the rasterizers, left out
// through the page's address: the fault it mends must show, so that each
// mend is known to be needed and this test is known to catch its fault.
// The build has the mends its emscripten needs (the page lists them in
// quarnelMends); a mend it does not have is not asked to show a fault.
// With every mend in, the start frame is the desktop build's
// (viewer.test.mjs) and GL reports no error.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {inChromium} from '../../harness/web/browser.mjs';
import {
  differingPixels, groundLinesAlongZ, openAnswering, pixel, sceneCheck, sharedSession,
  startFrame,
} from './harness.mjs';

const session = sharedSession();
// Chromium's own software GL, as on a machine without a GPU. Firefox has
// no such rasterizer of its own (it draws with Mesa's llvmpipe), so
// clip-lines' fault, which SwiftShader shows on every release, is looked
// for in Chromium alone.
const software = inChromium ? sharedSession({gl: 'swiftshader'}) : null;

function openWithout(mends, on = session) {
  const query = mends ? `?without=${mends}` : '';
  return openAnswering(on, 'No', {path: `/${query}`});
}

const mendsBuilt = (viewer) => viewer.evaluate(() => globalThis.quarnelMends);
const glErrors = (viewer) => viewer.console.filter((line) => /INVALID_|GL_INVALID|WebGL: /.test(line));
// WebGL's error flag, as the page's GL left it (the program never reads
// it). Chromium also writes WebGL's errors to the page's console; Firefox
// writes them to its own console alone, which WebDriver BiDi does not
// hear, so the flag is what both show.
const glErrorFlag = (viewer) => viewer.evaluate(() => {
  const canvas = document.getElementById('canvas');
  return (canvas.getContext('webgl') || canvas.getContext('webgl2')).getError();
});
const GL_INVALID_ENUM = 0x0500;
const violet = [255, 0, 255];

const faults = [
  // The grid's lines then reach the rasterizer uncut too, which Mesa 25
  // draws wrongly in the sky: the cube shows this fault alone.
  {mend: 'vertex-colours', shows: 'the grid and the cube scrambled',
   check: async (v) => {
     const check = sceneCheck(await v.canvasPicture(), [0, 2.5, 5], [0, 2.5, 0]);
     assert.match(check.output, /mismatch: cube/);
   }},
  {mend: 'colour-after-end', shows: 'the sphere not in the cube\'s last colour',
   check: async (v) => assert.notDeepEqual(pixel(await v.canvasPicture(), 320, 420), violet)},
  {mend: 'draw-elements', shows: 'the sphere distorted',
   check: async (v) => assert.ok(differingPixels(await v.canvasPicture(), startFrame) > 1000)},
  {mend: 'look-at', shows: 'the view not where the camera looks',
   check: async (v) => assert.ok(differingPixels(await v.canvasPicture(), startFrame) > 1000)},
  {mend: 'hints', shows: 'WebGL refusing GL 1.1\'s perspective hint',
   check: async (v) => assert.equal(await glErrorFlag(v), GL_INVALID_ENUM)},
  {mend: 'shade-model', shows: 'the emulation warning of glShadeModel',
   check: async (v) => assert.ok(v.console.some((line) => /glShadeModel/.test(line)))},
  {mend: 'no-context', shows: 'GL called before there is a context throwing',
   check: async (v) => assert.ok(v.errors.length > 0)},
  // Mesa 25's lavapipe draws these lines as blocks (the start frame then
  // differs), Mesa 22's draws them right: SwiftShader shows the fault on
  // every release.
  {mend: 'clip-lines', shows: 'SwiftShader leaving out the grid\'s lines that reach behind the eye',
   on: software, chromiumOnly: true,
   check: async (v) => {
     const points = groundLinesAlongZ(await v.canvasPicture());
     assert.ok(points.length > 100);
     assert.deepEqual(points.filter((p) => p.found), []);
   }},
];

for (const fault of faults.filter((f) => inChromium || !f.chromiumOnly)) {
  test(`without ${fault.mend}: ${fault.shows}`, async (t) => {
    const viewer = await openWithout(fault.mend, fault.on);
    if ((await mendsBuilt(viewer)).includes(fault.mend)) await fault.check(viewer);
    else t.skip(`this build has no ${fault.mend}: its emscripten has no such fault`);
    await viewer.close();
  });
}

test('the build\'s mends are each one whose fault a test here shows', async () => {
  const viewer = await openWithout('');
  const built = await mendsBuilt(viewer);
  assert.ok(built.length > 0);
  for (const mend of built) assert.ok(faults.some((f) => f.mend === mend), mend);
  await viewer.close();
});

test('with every mend, GL reports no error and the emulation no warning', async () => {
  const viewer = await openWithout('');
  assert.equal(differingPixels(await viewer.canvasPicture(), startFrame), 0);
  assert.deepEqual(glErrors(viewer), []);
  assert.equal(await glErrorFlag(viewer), 0);
  assert.equal(viewer.console.some((line) => /glShadeModel/.test(line)), false);
  assert.deepEqual(viewer.errors, []);
  await viewer.close();
});

if (inChromium) test('with every mend, SwiftShader draws the grid\'s lines along z and the scene as the model has it', async () => {
  const viewer = await openWithout('', software);
  const picture = await viewer.canvasPicture();
  const points = groundLinesAlongZ(picture);
  assert.ok(points.length > 100);
  assert.deepEqual(points.filter((p) => !p.found), []);
  const check = sceneCheck(picture, [0, 2.5, 5], [0, 2.5, 0]);
  assert.ok(check.ok, check.output);
  assert.deepEqual(viewer.errors, []);
  await viewer.close();
});
