// The viewer in the browser, driven as a person would: the start question,
// the start frame, walking, mouse look, keyboard layouts, the focus, full
// screen, the end. Pictures are checked against docs/start-frame.png (the
// desktop build's start frame, itself checked against the scene model) and
// against the scene model.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {inChromium, inFirefox, sleep, Viewer} from '../../harness/web/browser.mjs';
import {
  differingPixels, openAnswering, openWindowed, pixel, sampledTo640x480, sceneCheck,
  sharedSession, startFrame, violetPixels,
} from './harness.mjs';

const questionText =
    'Would You Like To Run In Fullscreen Mode?\n  This Program Is Written By Dobrisk.\n';
const fallbackText =
    'The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?';

const session = sharedSession();

// Holds a key down for a while, as a person would, and lets it go.
async function hold(viewer, key, code, text, frames = 10) {
  await viewer.key('keyDown', key, code, text);
  await viewer.frames(frames);
  await viewer.key('keyUp', key, code);
  await viewer.frames(3);
}

describe('the start question', () => {
  test('asks with its caption, text and buttons, in a page of one canvas', async () => {
    const viewer = await Viewer.open(session.browser, session.server);
    const dialog = await viewer.waitForDialog();
    assert.deepEqual(dialog, {caption: 'Start FullScreen?', text: questionText,
                              buttons: ['Yes', 'No']});
    assert.equal(await viewer.evaluate(() => document.title), 'Quarnel - By Dobrisk');
    assert.equal(await viewer.evaluate(() => document.querySelectorAll('canvas').length), 1);
    await viewer.close();
  });

  const answers = [
    {name: 'Escape answers No', answer: (v) => v.press('Escape'), fullscreen: false},
    {name: 'a click on No answers No', answer: (v) => v.clickButton('No'), fullscreen: false},
    {name: 'Return answers Yes', answer: (v) => v.press('Enter', 'Enter', '\r'), fullscreen: true},
    {name: 'a click on Yes answers Yes', answer: (v) => v.clickButton('Yes'), fullscreen: true},
  ];
  for (const c of answers) {
    test(c.name, async () => {
      const viewer = await Viewer.open(session.browser, session.server);
      await viewer.waitForDialog();
      await c.answer(viewer);
      await viewer.waitForDialogToClose();
      await viewer.frames(3);
      const state = await viewer.evaluate(() => ({
        fullscreen: document.fullscreenElement?.id ?? null,
        buffer: [document.getElementById('canvas').width, document.getElementById('canvas').height],
        view: [innerWidth, innerHeight],
      }));
      assert.equal(state.fullscreen, c.fullscreen ? 'screen' : null);
      // Windowed, the client area's pixels; full screen, the screen's own
      // where the 4:3 picture shows: the largest such box on the screen.
      const width = Math.floor(Math.min(state.view[0], state.view[1] * 4 / 3));
      assert.deepEqual(state.buffer, c.fullscreen ? [width, width * 3 / 4] : [640, 480]);
      await viewer.close();
    });
  }
});

test('No shows the start frame, pixel for pixel as the desktop build draws it', async () => {
  const viewer = await openWindowed(session);
  assert.equal(differingPixels(await viewer.canvasPicture(), startFrame), 0);
  assert.ok(await viewer.holdsPointer(), 'the click on No gave the canvas the pointer');
  assert.deepEqual(viewer.errors, []);
  await viewer.close();
});

describe('walking', () => {
  const keys = [
    {name: 'W', key: 'w', code: 'KeyW', text: 'w'},
    {name: 'the up arrow', key: 'ArrowUp', code: 'ArrowUp'},
  ];
  for (const k of keys) {
    test(`${k.name} walks towards the sphere, one fixed step a frame`, async () => {
      const viewer = await openWindowed(session);
      const before = violetPixels(startFrame);
      await hold(viewer, k.key, k.code, k.text);
      const walked = await viewer.canvasPicture();
      assert.ok(violetPixels(walked) > before * 1.05, 'the sphere grew');
      // Some whole number of steps of 0.075 along -z, by the model.
      let steps = 0;
      for (let n = 1; n <= 200 && !steps; n++)
        if (sceneCheck(walked, [0, 2.5, 5 - 0.075 * n], [0, 2.5, -0.075 * n]).ok) steps = n;
      assert.ok(steps > 0, 'the picture is the scene from a whole number of steps ahead');
      await viewer.close();
    });
  }
});

test('mouse look turns as on the desktop, and a round trip comes back to the start frame', async () => {
  const viewer = await openWindowed(session);
  // 100 pixels right and 50 up: a turn of 0.1 radian to the right, and the
  // view point raised by 0.1.
  await viewer.moveBy(100, -50);
  const turned = await viewer.canvasPicture();
  const check = sceneCheck(turned, [0, 2.5, 5],
                           [5 * Math.sin(0.1), 2.5 + 0.1, 5 - 5 * Math.cos(0.1)]);
  assert.ok(check.ok, check.output);
  await viewer.moveBy(-100, 50);
  assert.equal(differingPixels(await viewer.canvasPicture(), startFrame), 0);
  await viewer.close();
});

// A key at another layout's place is sent through the DevTools protocol,
// which gives what the key types and where it sits apart. WebDriver's key
// actions carry only what it types, and Firefox places it as on a US
// keyboard: these cases cannot be sent to Firefox.
if (inChromium) {
  describe('keyboard layouts', () => {
    const cases = [
      {name: "Russian: the W place typing 'ц' walks", key: 'ц', code: 'KeyW', walks: true},
      {name: "AZERTY: the key typing 'w', at the US Z place, walks", key: 'w', code: 'KeyZ', walks: true},
      {name: "AZERTY: the W place typing 'z' does not walk", key: 'z', code: 'KeyW', walks: false},
    ];
    for (const c of cases) {
      test(c.name, async () => {
        const viewer = await openWindowed(session);
        await hold(viewer, c.key, c.code, c.key);
        const changed = differingPixels(await viewer.canvasPicture(), startFrame);
        if (c.walks) assert.ok(changed > 1000, `${changed} pixels changed`);
        else assert.equal(changed, 0);
        await viewer.close();
      });
    }
  });
}

test('the focus lost and taken back: nothing turns or walks meanwhile, and nothing jumps', async () => {
  const viewer = await openWindowed(session);
  // The browser takes the pointer back, as it does on Escape, a switch of
  // tabs or a click outside.
  await viewer.evaluateWithoutGesture('document.exitPointerLock()');
  await viewer.frames(3);
  assert.equal(await viewer.holdsPointer(), false);
  assert.equal(await viewer.ended(), false);
  assert.notEqual(await viewer.evaluate(() => getComputedStyle(document.getElementById('canvas')).cursor),
                  'none', 'the cursor shows');
  await viewer.moveBy(200, -150);
  await hold(viewer, 'w', 'KeyW', 'w');
  assert.equal(differingPixels(await viewer.canvasPicture(), startFrame), 0);
  // A click takes the pointer back, wherever the pointer was, and turns
  // nothing.
  await viewer.clickAt(100, 400);
  await viewer.frames(5);
  assert.ok(await viewer.holdsPointer());
  assert.equal(differingPixels(await viewer.canvasPicture(), startFrame), 0);
  await viewer.close();
});

// The size full screen gives the page: headless Chromium's fills the view
// the test set (its emulated screen), headless Firefox's the screen it makes
// up (1366 x 768), whatever the view, as a desktop browser's fills the
// screen.
const fullscreenSize = (viewer) => (inFirefox
  ? viewer.evaluate(() => ({width: screen.width, height: screen.height}))
  : viewer.page.viewport());

// The full-screen picture, sampled back to 640 x 480 where it shows.
async function fullscreenPicture(viewer) {
  const {width, height} = await fullscreenSize(viewer);
  // Once the page has taken the whole screen.
  await viewer.waitFor((w, h) => document.fullscreenElement &&
      innerWidth === w && innerHeight === h, width, height);
  await viewer.frames(5);
  const shot = await viewer.screenshot();
  assert.deepEqual([shot.width, shot.height], [width, height]);
  const scale = Math.min(width / 640, height / 480);
  const left = (width - 640 * scale) / 2, top = (height - 480 * scale) / 2;
  const box = {x: left, y: top, width: 640 * scale, height: 480 * scale};
  return {...sampledTo640x480(shot, box), shot, left, top};
}

describe('full screen', () => {
  test('Yes fills the screen with the 640 x 480 picture, its aspect kept', async () => {
    const viewer = await openAnswering(session, 'Yes', {width: 1000, height: 600});
    const picture = await fullscreenPicture(viewer);
    const check = sceneCheck(picture, [0, 2.5, 5], [0, 2.5, 0]);
    assert.ok(check.ok, check.output);
    // Black bars on either side of the picture, on a screen wider than
    // 4:3 (1000 x 600 in Chromium, 1366 x 768 in Firefox), none above.
    const {width, height} = picture.shot;
    assert.ok(picture.left >= 50 && picture.top === 0, `${picture.left}, ${picture.top}`);
    assert.deepEqual(pixel(picture.shot, Math.floor(picture.left / 2), height - 20), [0, 0, 0]);
    assert.deepEqual(pixel(picture.shot, width - 1 - Math.floor(picture.left / 2), height - 20),
                     [0, 0, 0]);
    assert.ok(await viewer.holdsPointer());
    await viewer.close();
  });

  test('F1 switches to a window and back to full screen', async () => {
    const viewer = await openAnswering(session, 'Yes');
    const fullscreen = () => viewer.evaluate(() => document.fullscreenElement?.id ?? null);
    assert.equal(await fullscreen(), 'screen');
    await viewer.press('F1');
    await viewer.frames(5);
    assert.equal(await fullscreen(), null);
    assert.equal(differingPixels(await viewer.canvasPicture(), startFrame), 0);
    await viewer.press('F1');
    await viewer.frames(5);
    assert.equal(await fullscreen(), 'screen');
    await viewer.close();
  });

  test('leaving full screen through the browser is switching away, and a click comes back', async () => {
    const viewer = await openAnswering(session, 'Yes');
    const state = () => viewer.evaluate(() => ({
      fullscreen: document.fullscreenElement?.id ?? null,
      held: document.pointerLockElement?.id ?? null,
    }));
    assert.deepEqual(await state(), {fullscreen: 'screen', held: 'canvas'});
    await viewer.evaluateWithoutGesture('document.exitFullscreen()');
    await viewer.frames(5);
    assert.deepEqual(await state(), {fullscreen: null, held: null});
    await viewer.moveBy(150, 0);  // turns nothing while away
    await viewer.clickAt(200, 200);
    await viewer.waitFor(() => document.fullscreenElement !== null);
    await viewer.frames(5);
    assert.deepEqual(await state(), {fullscreen: 'screen', held: 'canvas'});
    const picture = await fullscreenPicture(viewer);
    const check = sceneCheck(picture, [0, 2.5, 5], [0, 2.5, 0]);
    assert.ok(check.ok, check.output);
    await viewer.close();
  });

  // Full screen refused, as a browser refuses it: to a frame whose
  // permissions policy forbids it, and to a page without a user's gesture
  // (a Yes clicked by a script: neither headless Chromium nor Firefox
  // grants full screen then). Both ask the display's fallback question.
  const refusals = [
    {name: 'in a frame that may not go full screen', path: '/refusing.html',
     answer: (v) => v.clickButton('Yes')},
    {name: 'to a Yes with no user activation', path: '/',
     answer: async (v) => {
       await v.evaluateWithoutGesture(
           "[...document.querySelectorAll('#dialog .buttons button')]" +
           ".find((b) => b.textContent === 'Yes').click()");
     }},
  ];
  for (const c of refusals) {
    test(`a refused full screen asks whether to run in a window: ${c.name}`, async () => {
      const viewer = await Viewer.open(session.browser, session.server, {path: c.path});
      await viewer.waitForDialog();
      assert.equal(await viewer.evaluate(() => navigator.userActivation.hasBeenActive), false);
      await c.answer(viewer);
      const fallback = await viewer.waitForDialog('OPENGL');
      assert.deepEqual(fallback, {caption: 'OPENGL', text: fallbackText, buttons: ['Yes', 'No']});
      await viewer.clickButton('Yes');
      await viewer.waitForDialogToClose();
      await viewer.frames(3);
      assert.equal(await viewer.evaluate(() => document.fullscreenElement), null);
      assert.equal(differingPixels(await viewer.canvasPicture(), startFrame), 0);
      await viewer.close();
    });
  }
});

test('the arrows and F1 lose their browser defaults', async () => {
  const viewer = await openWindowed(session);
  await viewer.evaluate(() => {
    window.prevented = {};
    addEventListener('keydown', (event) => { window.prevented[event.key] = event.defaultPrevented; });
  });
  for (const key of ['ArrowDown', 'ArrowUp', 'F1', 'w']) await viewer.press(key, key === 'w' ? 'KeyW' : key);
  await viewer.frames(2);
  assert.deepEqual(await viewer.evaluate(() => window.prevented),
                   {ArrowDown: true, ArrowUp: true, F1: true, w: false});
  await viewer.close();
});

test('Escape ends the viewer: the page says so, draws no more, and starts again', async () => {
  const viewer = await Viewer.open(session.browser, session.server);
  await viewer.waitForDialog();
  await viewer.press('Escape');  // No, without the pointer: Escape reaches the page
  await viewer.waitForDialogToClose();
  await viewer.frames(3);
  await viewer.press('Escape');
  await viewer.waitFor(() => !document.getElementById('ended').hidden);
  assert.equal(await viewer.evaluate(() => document.querySelector('#ended p').textContent),
               'Quarnel has ended.');
  const asked = await viewer.framesAsked();
  await sleep(300);
  // Only this test's own waits ask for frames once the viewer has ended.
  assert.equal(await viewer.framesAsked(), asked);
  const again = await viewer.box('#ended button');
  await Promise.all([viewer.page.waitForNavigation(),
                     viewer.clickAt(again.x + again.width / 2, again.y + again.height / 2)]);
  const dialog = await viewer.waitForDialog();
  assert.equal(dialog.caption, 'Start FullScreen?');
  await viewer.close();
});

test('a hidden page is a minimised window: no frames spent, and the view as it was after', async () => {
  const viewer = await openWindowed(session);
  const other = await session.browser.newPage();
  await other.bringToFront();
  assert.equal(await viewer.evaluate(() => document.hidden), true);
  const asked = await viewer.framesAsked();
  await sleep(500);
  // The swap the viewer was in when the page went may still be waiting.
  assert.ok(await viewer.framesAsked() - asked <= 1);
  await other.close();
  await viewer.page.bringToFront();
  await viewer.clickAt(320, 240);
  await viewer.frames(5);
  assert.ok(await viewer.holdsPointer());
  assert.equal(differingPixels(await viewer.canvasPicture(), startFrame), 0);
  await viewer.close();
});
