// The page on a touch screen: a phone, by a stick and a look by finger.
// The browser's pointer is a touch screen here (launchBrowser's touch).
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {Viewer} from '../../harness/web/browser.mjs';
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
      assert.ok(button.height >= 32, 'a button a finger can tap');
    }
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
