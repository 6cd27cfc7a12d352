// The page on a touch screen, phones and tablets held either way: a stick
// and a look by finger, each finger on its own, no gesture zooming or
// moving the page, and targets a finger can hit. The browser's pointer is a
// touch screen here (launchBrowser's touch).
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {inChromium, Viewer} from '../../harness/web/browser.mjs';
import {sharedSession, violetCentre} from './harness.mjs';

const session = sharedSession({touch: true});

const phone = {width: 390, height: 844, touch: true};
// The phone's canvas: the page's width, 4:3.
const phoneView = {x: 0, y: 0, width: 390, height: 292};

async function openByTap(profile, answer = 'No') {
  const viewer = await Viewer.open(session.browser, session.server, profile);
  await viewer.waitForDialog();
  await viewer.tapButton(answer);
  await viewer.waitForDialogToClose();
  await viewer.frames(3);
  return viewer;
}

// Ends the viewer from a keyboard: Escape, once more where the browser
// kept the first to let go of the pointer.
async function endByKeyboard(viewer) {
  await viewer.press('Escape');
  await viewer.waitFor(() => !document.pointerLockElement);
  if (!(await viewer.ended())) await viewer.press('Escape');
  await viewer.waitFor(() => !document.getElementById('ended').hidden);
}

const boxOf = (viewer, selector) => viewer.evaluate((wanted) =>
  [...document.querySelectorAll(wanted)].map((element) => element.getBoundingClientRect().toJSON()),
selector);

describe('a phone, by touch', () => {
  test('the page and the question fit the screen', async () => {
    const viewer = await Viewer.open(session.browser, session.server, phone);
    await viewer.waitForDialog();
    const layout = await viewer.evaluate(() => {
      const box = (element) => element.getBoundingClientRect().toJSON();
      return {
        pageWidth: document.documentElement.scrollWidth,
        canvas: box(document.getElementById('canvas')),
        buttons: [...document.querySelectorAll('#dialog button')].map(box),
      };
    });
    assert.equal(layout.pageWidth, 390);
    assert.equal(layout.canvas.width, 390);
    assert.equal(layout.canvas.height, 390 * 3 / 4);
    for (const button of layout.buttons) {
      assert.ok(button.left >= 0 && button.right <= 390, `a button at ${button.left}..${button.right}`);
      // What touch guidelines ask of a target.
      assert.ok(button.width >= 44 && button.height >= 44,
                `a button a finger can tap: ${button.width} x ${button.height}`);
    }
    await viewer.close();
  });

  test('"Start again" is a target a finger can hit, and a tap starts again', async () => {
    const viewer = await openByTap(phone);
    await endByKeyboard(viewer);
    const [again] = await boxOf(viewer, '#ended button');
    assert.ok(again.width >= 44 && again.height >= 44, `${again.width} x ${again.height}`);
    await Promise.all([viewer.page.waitForNavigation(),
                       viewer.page.touchscreen.tap(again.x + again.width / 2, again.y + again.height / 2)]);
    assert.equal((await viewer.waitForDialog()).caption, 'Start FullScreen?');
    await viewer.close();
  });

  test('the left half walks like a stick, the right half looks, both at once', async () => {
    const viewer = await openByTap(phone);
    const picture = async () => viewer.screenshot(phoneView);
    const start = violetCentre(await picture());
    assert.ok(start.count > 1000, 'the sphere shows');

    // The stick, pushed up: the sphere comes nearer. Lifted: the view stays.
    const stick = await viewer.page.touchscreen.touchStart(90, 200);
    await stick.move(90, 140);
    await viewer.frames(10);
    await stick.end();
    await viewer.frames(2);
    const walked = violetCentre(await picture());
    assert.ok(walked.count > start.count * 1.05, `the sphere grew: ${start.count} to ${walked.count}`);
    await viewer.frames(10);
    assert.equal(violetCentre(await picture()).count, walked.count, 'lifting the stick stops');

    // A drag on the right half to the right turns the view right: the
    // sphere goes left, by the angle the same mouse motion turns.
    const look = await viewer.page.touchscreen.touchStart(300, 150);
    await look.move(340, 150);
    await look.end();
    await viewer.frames(3);
    const turned = violetCentre(await picture());
    assert.ok(turned.column < walked.column - 10, `the sphere moved left: ${walked.column} to ${turned.column}`);

    // Both at once.
    const both = [await viewer.page.touchscreen.touchStart(90, 200),
                  await viewer.page.touchscreen.touchStart(300, 150)];
    await both[0].move(90, 140);
    await both[1].move(260, 150);
    await viewer.frames(10);
    await Promise.all(both.map((touch) => touch.end()));
    await viewer.frames(2);
    const after = violetCentre(await picture());
    assert.ok(after.count > turned.count && after.column > turned.column,
              `walked and turned back: ${JSON.stringify(turned)} to ${JSON.stringify(after)}`);
    await viewer.close();
  });

  test('without full screen in the browser, Yes shows the view in the page', async () => {
    const viewer = await Viewer.open(session.browser, session.server, {
      ...phone, prepare: () => { delete Element.prototype.requestFullscreen; },
    });
    await viewer.waitForDialog();
    await viewer.tapButton('Yes');
    await viewer.waitForDialogToClose();
    await viewer.frames(3);
    assert.equal(await viewer.evaluate(() => document.getElementById('dialog').hidden), true,
                 'no question whether to run in a window');
    assert.ok(violetCentre(await viewer.screenshot(phoneView)).count > 1000);
    await viewer.close();
  });
});

// The rings shown, by their centres, rounded to whole CSS pixels.
const rings = async (viewer) => (await boxOf(viewer, '.stick'))
  .filter((box) => box.width > 0)
  .map((box) => ({x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2)}));

describe('two thumbs on the stick\'s half, each on its own', () => {
  for (const lifted of [0, 1]) {
    test(`lifting the ${lifted ? 'second' : 'first'}, the other walks on with its own ring`, async () => {
      const viewer = await openByTap(phone);
      const sphere = async () => violetCentre(await viewer.screenshot(phoneView)).count;
      const starts = [{x: 60, y: 230}, {x: 140, y: 250}];
      const thumbs = [];
      for (const at of starts) thumbs.push(await viewer.page.touchscreen.touchStart(at.x, at.y));
      // Both pushed up, well past the stick's dead zone.
      for (const [i, at] of starts.entries()) await thumbs[i].move(at.x, at.y - 60);
      assert.deepEqual(await rings(viewer), starts, 'a ring where each thumb went down');

      await thumbs[lifted].end();
      assert.deepEqual(await rings(viewer), [starts[1 - lifted]], 'the other\'s ring stays');
      await viewer.frames(2);
      const before = await sphere();
      await viewer.frames(10);
      const walked = await sphere();
      assert.ok(walked > before * 1.05, `walks on: the sphere ${before} to ${walked} pixels`);

      await thumbs[1 - lifted].end();
      assert.deepEqual(await rings(viewer), []);
      await viewer.frames(2);
      const stopped = await sphere();
      await viewer.frames(10);
      assert.equal(await sphere(), stopped, 'both lifted, the view stays');
      await viewer.close();
    });
  }
});

// Where the page is on the screen: zoomed or not, and how far moved.
const pagePlace = (viewer) => viewer.evaluate(() => ({
  scale: visualViewport.scale, left: visualViewport.offsetLeft, top: visualViewport.offsetTop,
  scrollX, scrollY,
}));
const unmoved = {scale: 1, left: 0, top: 0, scrollX: 0, scrollY: 0};

// The middle of the widest strip of the view beside or below the canvas,
// where no touch is the viewer's.
async function besideTheCanvas(viewer) {
  const [canvas] = await boxOf(viewer, '#canvas');
  const {width, height} = await viewer.evaluate(() => ({width: innerWidth, height: innerHeight}));
  const right = width - canvas.right, below = height - canvas.bottom;
  return right > below
    ? {x: Math.round(canvas.right + right / 2), y: Math.round(height / 2)}
    : {x: Math.round(width / 2), y: Math.round(canvas.bottom + below / 2)};
}

// Gestures that zoom, pan or scroll an ordinary page, about a point.
const gestures = [
  {name: 'a pinch', act: async (page, {x, y}) => {
    const fingers = [await page.touchscreen.touchStart(x - 15, y),
                     await page.touchscreen.touchStart(x + 15, y)];
    for (let step = 1; step <= 8; step++) {
      await fingers[0].move(x - 15 - 10 * step, y);
      await fingers[1].move(x + 15 + 10 * step, y);
    }
    for (const finger of fingers) await finger.end();
  }},
  {name: 'a drag', act: async (page, {x, y}) => {
    const finger = await page.touchscreen.touchStart(x, y);
    for (let step = 1; step <= 8; step++) await finger.move(x - 10 * step, y - 10 * step);
    await finger.end();
  }},
  {name: 'a double tap', act: async (page, {x, y}) => {
    await page.touchscreen.tap(x, y);
    await page.touchscreen.tap(x, y);
  }},
];

// Chromium's alone: headless Firefox's touch input never reaches its
// zooming or scrolling, so that there no gesture moves even an ordinary
// page (page.test.mjs has its zoom by Control and the wheel).
if (inChromium) describe('no gesture zooms, scrolls or pans the page', () => {
  const profiles = [
    {name: 'a phone upright', width: 390, height: 844},
    {name: 'a phone on its side', width: 844, height: 390},
    {name: 'a tablet upright', width: 768, height: 1024},
    {name: 'a tablet on its side', width: 1024, height: 768},
  ];
  for (const profile of profiles) {
    test(`${profile.name}: at the question and in the view; the end page still answers`, async () => {
      const viewer = await Viewer.open(session.browser, session.server, {...profile, touch: true});
      await viewer.waitForDialog();
      const tryAll = async (when) => {
        const at = await besideTheCanvas(viewer);
        for (const gesture of gestures) {
          await gesture.act(viewer.page, at);
          await viewer.frames(3);
          assert.deepEqual(await pagePlace(viewer), unmoved, `${gesture.name} ${when}, at ${at.x}, ${at.y}`);
        }
      };
      await tryAll('at the question');
      await viewer.tapButton('No');
      await viewer.waitForDialogToClose();
      await viewer.frames(3);
      await tryAll('in the view');
      await endByKeyboard(viewer);
      const [again] = await boxOf(viewer, '#ended button');
      await Promise.all([viewer.page.waitForNavigation(),
                         viewer.page.touchscreen.tap(again.x + again.width / 2, again.y + again.height / 2)]);
      assert.equal((await viewer.waitForDialog()).caption, 'Start FullScreen?');
      await viewer.close();
    });
  }
});
