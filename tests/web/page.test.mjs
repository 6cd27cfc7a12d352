// The page as people meet it: keys and the focus across tabs and F1, the
// question by keyboard, the way back into the view by keyboard, the end by
// keyboard, the page behind a box, what a screen reader is told, the page
// opened as a file, and a picture that fits any view.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {describe, test} from 'node:test';

import {browserName, inChromium, inFirefox, Viewer} from '../../harness/web/browser.mjs';
import {
  differingPixels, openAnswering, openWindowed, sampledTo640x480, sceneCheck, sharedSession,
  siteDir, startFrame, violetPixels,
} from './harness.mjs';

const session = sharedSession();

// The focus's name and the text of its button, as the page has them.
const focusedButton = (viewer) =>
  viewer.evaluate(() => document.activeElement?.textContent ?? null);

describe('a key let go where the page cannot hear it', () => {
  const keys = [
    {name: 'W', key: 'w', code: 'KeyW', text: 'w'},
    {name: 'S', key: 's', code: 'KeyS', text: 's'},
  ];
  for (const k of keys) {
    test(`${k.name} let go in another tab does not walk on`, async () => {
      const viewer = await openWindowed(session);
      await viewer.key('keyDown', k.key, k.code, k.text);
      await viewer.frames(5);
      const other = await session.browser.newPage();
      await other.bringToFront();
      await other.keyboard.up(k.key);  // let go there
      await other.close();
      await viewer.page.bringToFront();
      await viewer.clickAt(320, 240);  // the pointer back
      await viewer.waitFor(() => document.pointerLockElement?.id === 'canvas');
      const back = await viewer.canvasPicture();
      await viewer.frames(10);
      assert.equal(differingPixels(await viewer.canvasPicture(), back), 0,
                   'the view stays still until a key is pressed');
      await viewer.close();
    });
  }
});

test('F1 both ways keeps the pointer: W walks after each, with no click', async () => {
  const viewer = await openAnswering(session, 'Yes');
  const fullscreen = () => viewer.evaluate(() => document.fullscreenElement?.id ?? null);
  let before = violetPixels(startFrame);
  for (const expected of [null, 'screen']) {
    await viewer.press('F1');
    await viewer.waitFor((wanted) => (document.fullscreenElement?.id ?? null) === wanted &&
                             document.pointerLockElement?.id === 'canvas', expected);
    assert.equal(await fullscreen(), expected);
    await viewer.key('keyDown', 'w', 'KeyW', 'w');
    await viewer.frames(10);
    await viewer.key('keyUp', 'w', 'KeyW');
    await viewer.frames(2);
    if (expected === null) {
      const walked = violetPixels(await viewer.canvasPicture());
      assert.ok(walked > before * 1.05, `the sphere grew: ${before} to ${walked} pixels`);
      before = walked;
    }
  }
  assert.ok(await viewer.holdsPointer());
  await viewer.close();
});

describe('the question by keyboard', () => {
  // Keys pressed at the start question, and whether the answer was Yes (the
  // page full screen).
  const cases = [
    {keys: ['Enter'], yes: true},
    {keys: [' '], yes: true},
    {keys: ['Tab', 'Enter'], yes: false},
    {keys: ['Tab', ' '], yes: false},
    {keys: ['Tab', 'Tab', 'Enter'], yes: true},
    {keys: ['Shift+Tab', 'Enter'], yes: false},
    {keys: ['Escape'], yes: false},
  ];
  for (const c of cases) {
    test(`${c.keys.join(', ')} answers ${c.yes ? 'Yes' : 'No'}`, async () => {
      const viewer = await Viewer.open(session.browser, session.server);
      await viewer.waitForDialog();
      for (const key of c.keys) {
        if (key === 'Shift+Tab') {
          await viewer.key('keyDown', 'Shift', 'ShiftLeft');
          await viewer.press('Tab');
          await viewer.key('keyUp', 'Shift', 'ShiftLeft');
        } else {
          await viewer.press(key, key === ' ' ? 'Space' : key, key === ' ' ? ' ' : undefined);
        }
        if (key.endsWith('Tab'))
          assert.ok(['Yes', 'No'].includes(await focusedButton(viewer)), 'the focus stays in the box');
      }
      await viewer.waitForDialogToClose();
      await viewer.frames(3);
      assert.equal(await viewer.evaluate(() => document.fullscreenElement !== null), c.yes);
      await viewer.close();
    });
  }
});

describe('the end by keyboard', () => {
  for (const key of ['Enter', ' ']) {
    test(`${key === ' ' ? 'Space' : key} on "Start again" starts again`, async () => {
      const viewer = await Viewer.open(session.browser, session.server);
      await viewer.waitForDialog();
      await viewer.press('Escape');  // No
      await viewer.waitForDialogToClose();
      await viewer.frames(3);
      await viewer.press('Escape');  // the end
      await viewer.waitFor(() => !document.getElementById('ended').hidden);
      assert.equal(await focusedButton(viewer), 'Start again');
      await Promise.all([
        viewer.page.waitForNavigation(),
        viewer.press(key, key === ' ' ? 'Space' : key, key === ' ' ? ' ' : '\r'),
      ]);
      assert.equal((await viewer.waitForDialog()).caption, 'Start FullScreen?');
      await viewer.close();
    });
  }
});

// Whether W walks: held, the sphere grows.
async function walksOnW(viewer) {
  const before = violetPixels(await viewer.canvasPicture());
  await viewer.key('keyDown', 'w', 'KeyW', 'w');
  await viewer.frames(10);
  await viewer.key('keyUp', 'w', 'KeyW');
  const after = violetPixels(await viewer.canvasPicture());
  return after > before * 1.05;
}

const viewFocused = (viewer) =>
  viewer.evaluate(() => document.activeElement?.id === 'canvas' && document.hasFocus());

test('Tab while the view holds the pointer keeps it: W walks on', async () => {
  const viewer = await openWindowed(session);
  await viewer.press('Tab');
  await viewer.frames(3);
  assert.ok(await viewer.holdsPointer(), 'the view holds the pointer');
  assert.ok(await viewFocused(viewer), 'the view has the focus');
  assert.ok(await walksOnW(viewer), 'W walks');
  await viewer.close();
});

describe('the way back into the view by keyboard', () => {
  // How the view lost the pointer, or never had it, and the key that takes
  // it back.
  const cases = [
    {name: 'No answered by Escape, Return on the view', answer: 'Escape', take: ['Enter', 'Enter', '\r']},
    {name: 'No answered by Escape, Space on the view', answer: 'Escape', take: [' ', 'Space', ' ']},
    // As on Escape, a switch of tabs or a click outside: Escape itself
    // reaches the page in a driven browser, which ends the viewer.
    {name: 'the pointer taken back by the browser, Return on the view',
     lose: (viewer) => viewer.evaluateWithoutGesture('document.exitPointerLock()'),
     take: ['Enter', 'Enter', '\r']},
    {name: 'full screen left through the browser, Return on the view', answer: 'Yes',
     lose: (viewer) => viewer.evaluateWithoutGesture('document.exitFullscreen()'),
     take: ['Enter', 'Enter', '\r'], fullscreen: true},
  ];
  for (const c of cases) {
    test(c.name, async () => {
      let viewer;
      if (c.answer === 'Escape') {
        viewer = await Viewer.open(session.browser, session.server);
        await viewer.waitForDialog();
        await viewer.press('Escape');
        await viewer.waitForDialogToClose();
        await viewer.frames(3);
      } else {
        viewer = await openAnswering(session, c.answer ?? 'No');
        await c.lose(viewer);
        await viewer.waitFor(() => !document.pointerLockElement);
      }
      assert.ok(await viewFocused(viewer), 'the view has the focus');
      assert.equal(await walksOnW(viewer), false, 'W does not walk without the pointer');
      await viewer.press(...c.take);
      await viewer.waitFor(() => document.pointerLockElement?.id === 'canvas');
      if (c.fullscreen) await viewer.waitFor(() => document.fullscreenElement?.id === 'screen');
      await viewer.frames(3);
      assert.ok(await walksOnW(viewer), 'W walks');
      await viewer.close();
    });
  }
});

test('behind a box the page is inert: a click on the view is no one\'s, the focus stays in the box', async () => {
  const viewer = await Viewer.open(session.browser, session.server);
  await viewer.waitForDialog();
  await viewer.evaluate(() => {
    window.clickedOn = [];
    document.addEventListener('mousedown', (event) => window.clickedOn.push(event.target.id), true);
  });
  // The view's corner, beside the box.
  await viewer.clickAt(30, 30);
  assert.equal(await focusedButton(viewer), 'Yes');
  await viewer.clickButton('No');
  await viewer.waitForDialogToClose();
  await viewer.clickAt(30, 30);
  assert.deepEqual(await viewer.evaluate(() => window.clickedOn.filter((id) => id !== '')),
                   ['canvas'], 'the first click reached no element, the last the view');
  await viewer.close();
});

// Chromium gives its accessibility tree; Firefox's remote protocol does not.
if (browserName === 'chromium') {
  test('a screen reader hears the question alone, then the view, then the end', async () => {
    const viewer = await Viewer.open(session.browser, session.server);
    await viewer.waitForDialog();
    const heard = async () => {
      const nodes = [];
      const walk = (node) => { nodes.push(node); (node.children || []).forEach(walk); };
      walk(await viewer.page.accessibility.snapshot({interestingOnly: true}));
      return nodes;
    };
    let nodes = await heard();
    // A modal box: the page behind it is out of the tree.
    assert.equal(nodes.find((node) => node.role === 'image'), undefined, 'the view behind the box');
    const dialog = nodes.find((node) => node.role === 'alertdialog');
    assert.equal(dialog?.name, 'Start FullScreen?');
    assert.match(dialog?.description ?? '', /Would You Like To Run In Fullscreen Mode\?/);
    assert.deepEqual(nodes.filter((node) => node.role === 'button').map((node) => node.name),
                     ['Yes', 'No']);
    assert.equal(nodes.find((node) => node.focused)?.name, 'Yes');
    // The end is said through a live region that is there from the start:
    // one that comes with its text is not heard.
    assert.equal(nodes.find((node) => node.role === 'status')?.live, 'polite');

    await viewer.press('Escape');
    await viewer.waitForDialogToClose();
    nodes = await heard();
    const view = nodes.find((node) => node.role === 'image');
    assert.match(view?.name ?? '', /^Quarnel's view/);
    assert.equal(view?.focused, true, 'the view has the focus');
    await viewer.press('Escape');
    await viewer.waitFor(() => !document.getElementById('ended').hidden);
    assert.equal(await viewer.evaluate(() => document.querySelector('[role="status"]').textContent),
                 'Quarnel has ended.');
    assert.equal(await focusedButton(viewer), 'Start again');
    await viewer.close();
  });
}

test('opened as a file, the page runs or says it must be served', async () => {
  const viewer = await Viewer.open(session.browser, session.server, {
    url: pathToFileURL(path.join(siteDir, 'index.html')).href,
  });
  // Chromium will not fetch the program from a file; Firefox runs it.
  const outcome = await viewer.waitFor(() => {
    if (!document.getElementById('needs-http').hidden) return 'needs-http';
    return document.getElementById('dialog').hidden ? false : 'question';
  });
  if (outcome === 'needs-http') {
    const text = await viewer.evaluate(() => document.getElementById('needs-http').textContent);
    assert.match(text, /served over HTTP/);
    assert.match(text, /\.\/run\.sh web/);
    assert.match(text, /python3 -m http\.server/);
    assert.equal(await viewer.evaluate(() => document.getElementById('screen').hidden), true);
  }
  assert.equal(outcome, browserName === 'chromium' ? 'needs-http' : 'question');
  await viewer.close();
});

test('the windowed page fits a window of its size: nothing scrolls', async () => {
  const viewer = await openAnswering(session, 'No', {width: 640, height: 480});
  const size = await viewer.evaluate(() => ({
    width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight,
  }));
  assert.deepEqual(size, {width: 640, height: 480});
  assert.equal(differingPixels(await viewer.canvasPicture(), startFrame), 0);
  await viewer.close();
});

// A zoom from the desktop's gestures, each registered where the browser
// under test has it: Firefox zooms the page with Control and the wheel (the
// headless Chromium does not), and Chromium has a touchpad's pinch, which
// comes to the page as the wheel with Control.
describe('no desktop gesture zooms the page', () => {
  const gestures = [
    {name: 'Control and the wheel', in: inFirefox,
     act: (viewer, x, y) => viewer.wheel(x, y, -500, {control: true})},
    {name: 'a touchpad\'s pinch', in: inChromium,
     act: (viewer, x, y) => viewer.touchpadPinch(x, y, 2)},
  ];
  for (const gesture of gestures.filter((g) => g.in)) {
    test(`${gesture.name}, over the view and beside it`, async () => {
      const viewer = await openWindowed(session);
      const place = () => viewer.evaluate(() => ({
        scale: visualViewport.scale, left: visualViewport.offsetLeft,
        top: visualViewport.offsetTop, view: [innerWidth, innerHeight],
      }));
      for (const [x, y] of [[320, 240], [720, 540]]) {
        await gesture.act(viewer, x, y);
        await viewer.frames(3);
        assert.deepEqual(await place(), {scale: 1, left: 0, top: 0, view: [800, 600]}, `at ${x}, ${y}`);
      }
      await viewer.close();
    });
  }
});

// The view's size and the canvas it gets: the largest 4:3 box in it, never
// past the program's 640 x 480. Answered by a tap on a touch screen.
describe('the picture fits the view, held either way: nothing scrolls', () => {
  const cases = [
    {name: 'a phone upright', width: 390, height: 844, touch: true, canvas: 390},
    {name: 'a phone on its side', width: 844, height: 390, touch: true, canvas: 520},
    {name: 'a small phone on its side', width: 667, height: 375, touch: true, canvas: 500},
    {name: 'a tablet on its side', width: 1024, height: 768, touch: true, canvas: 640},
    {name: 'a short window', width: 1000, height: 400, canvas: 533},
    {name: 'a narrow window', width: 500, height: 700, canvas: 500},
  ];
  for (const c of cases) {
    test(`${c.name}, ${c.width} x ${c.height}: a ${c.canvas} px wide picture`, async () => {
      const view = {width: c.width, height: c.height, touch: c.touch ?? false};
      const viewer = await Viewer.open(session.browser, session.server, view);
      await viewer.waitForDialog();
      await (c.touch ? viewer.tapButton('No') : viewer.clickButton('No'));
      await viewer.waitForDialogToClose();
      await viewer.frames(3);
      const box = await viewer.box('#canvas');
      assert.deepEqual([box.x, box.y, box.width], [0, 0, c.canvas]);
      assert.ok(Math.abs(box.height - c.canvas * 3 / 4) < 0.05, `${box.height} px high`);
      const page = await viewer.evaluate(() => [document.documentElement.scrollWidth,
                                                document.documentElement.scrollHeight]);
      assert.deepEqual(page, [c.width, c.height], 'the page is the view\'s size');
      const shot = await viewer.screenshot({x: 0, y: 0, width: c.width, height: c.height});
      const check = sceneCheck(sampledTo640x480(shot, box), [0, 2.5, 5], [0, 2.5, 0]);
      assert.ok(check.ok, check.output);
      await viewer.close();
    });
  }

  test('a phone turned while the view shows: the picture fits each way', async () => {
    const viewer = await Viewer.open(session.browser, session.server, {...cases[0]});
    await viewer.waitForDialog();
    await viewer.tapButton('No');
    await viewer.waitForDialogToClose();
    for (const c of [cases[1], cases[0]]) {
      await viewer.page.setViewport({width: c.width, height: c.height, hasTouch: true, isMobile: true});
      await viewer.waitFor((width) => document.getElementById('canvas').clientWidth === width, c.canvas);
      await viewer.frames(3);
      const page = await viewer.evaluate(() => [document.documentElement.scrollWidth,
                                                document.documentElement.scrollHeight]);
      assert.deepEqual(page, [c.width, c.height], `${c.name}: the page is the view's size`);
      const box = await viewer.box('#canvas');
      const shot = await viewer.screenshot({x: 0, y: 0, width: c.width, height: c.height});
      const check = sceneCheck(sampledTo640x480(shot, box), [0, 2.5, 5], [0, 2.5, 0]);
      assert.ok(check.ok, `${c.name}: ${check.output}`);
    }
    await viewer.close();
  });
});

test('at a pixel ratio of 2 the picture is drawn at the screen\'s own pixels', async () => {
  const viewer = await openAnswering(session, 'No', {ratio: 2});
  assert.deepEqual(await viewer.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth]),
                   [1280, 960, 640]);
  const shot = await viewer.screenshot({x: 0, y: 0, width: 640, height: 480});
  assert.deepEqual([shot.width, shot.height], [1280, 960]);
  // Sharp: only the scene's own colours, none blended by scaling up.
  const colours = new Set();
  for (let i = 0; i < shot.rgb.length; i += 3)
    colours.add((shot.rgb[i] << 16) | (shot.rgb[i + 1] << 8) | shot.rgb[i + 2]);
  assert.ok(colours.size <= 5, `${colours.size} colours`);
  // Every other pixel: the start view, as the scene model has it.
  const half = {width: 640, height: 480, rgb: Buffer.alloc(640 * 480 * 3)};
  for (let y = 0; y < 480; y++)
    for (let x = 0; x < 640; x++)
      shot.rgb.copy(half.rgb, 3 * (y * 640 + x), 3 * ((2 * y + 1) * 1280 + 2 * x + 1),
                    3 * ((2 * y + 1) * 1280 + 2 * x + 1) + 3);
  const check = sceneCheck(half, [0, 2.5, 5], [0, 2.5, 0]);
  assert.ok(check.ok, check.output);
  await viewer.close();
});

test('a normal load says nothing in the console', async () => {
  const viewer = await openWindowed(session);
  await viewer.frames(5);
  assert.deepEqual(viewer.console, []);
  assert.deepEqual(viewer.errors, []);
  await viewer.close();
});

test('the site is served gzipped where the browser takes it, from files the build wrote', async () => {
  for (const name of ['index.html', 'quarnel.css', 'quarnel.js', 'quarnel.wasm', 'quarnel.svg']) {
    const gzipped = await fetch(`${session.server.origin}/${name}`, {headers: {'Accept-Encoding': 'gzip'}});
    assert.equal(gzipped.headers.get('content-encoding'), 'gzip', name);
    const plain = await fetch(`${session.server.origin}/${name}`, {headers: {'Accept-Encoding': 'identity'}});
    assert.equal(plain.headers.get('content-encoding'), null, name);
    // fetch undoes the gzip: both give the file itself.
    assert.deepEqual(Buffer.from(await gzipped.arrayBuffer()), fs.readFileSync(path.join(siteDir, name)));
    assert.deepEqual(Buffer.from(await plain.arrayBuffer()), fs.readFileSync(path.join(siteDir, name)));
    assert.ok(fs.existsSync(path.join(siteDir, `${name}.gz`)), `${name}.gz beside it`);
  }
});
