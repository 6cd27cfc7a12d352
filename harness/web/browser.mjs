// A headless browser with the viewer's page in it, driven as a person
// would, for the browser tests (tests/web/) and the browser bench
// (bench/web_bench.mjs). The browser is QUARNEL_BROWSER's: chromium (the
// default), drawing with Mesa's lavapipe through ANGLE's Vulkan backend
// (Chromium's own SwiftShader drops grid lines that end behind the eye) and
// driven through the DevTools protocol, or firefox (Debian's Firefox ESR),
// drawing with Mesa's llvmpipe through EGL and driven through WebDriver
// BiDi. Its Node modules are this folder's (npm ci here).
//
// Only the mouse, the keys and the touch screen act as a person: everything
// that reads or waits on the page does so without a user activation, as
// puppeteer's own evaluate, $eval, waitForFunction and waitForSelector
// would give the page one (CDP's userGesture, BiDi's userActivation) that
// no real page has, and full screen or the pointer granted through it.
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

import {decodePng} from './png.mjs';

export const browserName = process.env.QUARNEL_BROWSER || 'chromium';
if (!['chromium', 'firefox'].includes(browserName))
  throw new Error(`QUARNEL_BROWSER is chromium or firefox, not ${browserName}`);
// Tests that mean something in one browser alone are registered in it
// alone (never skipped): if (inChromium) test(...).
export const inChromium = browserName === 'chromium';
export const inFirefox = browserName === 'firefox';

// Mesa's lavapipe, by its ICD file: QUARNEL_LAVAPIPE_ICD where set, else
// the one Mesa installed, whose name differs between releases
// (lvp_icd.x86_64.json in Debian 12, lvp_icd.json in Debian 13).
function lavapipeIcd() {
  if (process.env.QUARNEL_LAVAPIPE_ICD) return process.env.QUARNEL_LAVAPIPE_ICD;
  const dir = '/usr/share/vulkan/icd.d';
  const names = fs.existsSync(dir) ? fs.readdirSync(dir) : [];
  const found = names.filter((name) => /^lvp_icd(\.x86_64)?\.json$/.test(name));
  if (found.length === 0) throw new Error(`no lavapipe ICD in ${dir} (mesa-vulkan-drivers)`);
  return path.join(dir, found.sort()[0]);
}

// Chromium talks to us over a pipe, so it ends when this process does,
// however that ends. It draws WebGL with lavapipe, or with its own
// SwiftShader (gl: 'swiftshader'), as it does on a machine without a GPU.
function launchChromium({webgl, gl}) {
  const args = gl === 'swiftshader'
    ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader']
    : ['--use-angle=vulkan', '--use-vulkan=native', '--enable-features=Vulkan'];
  args.push('--ignore-gpu-blocklist', '--no-sandbox', '--no-first-run');
  if (!webgl) args.push('--disable-webgl', '--disable-3d-apis');
  return puppeteer.launch({
    executablePath: process.env.QUARNEL_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    pipe: true,
    args,
    env: {
      ...process.env,
      VK_ICD_FILENAMES: lavapipeIcd(),
    },
  });
}

// What a test profile of Firefox needs, beside puppeteer's own.
const firefoxPrefs = {
  // Headless Firefox has no hardware compositor and blocks WebGL without
  // one; forced, WebGL draws with Mesa's llvmpipe (with MOZ_WEBGL_FORCE_EGL,
  // set below, through EGL: without it there is no context at all).
  'webgl.force-enabled': true,
  // No full-screen notice over the page (it would be in the pictures), and
  // no animated transition into or out of full screen: the page is full
  // screen at once, as in Chromium.
  'full-screen-api.warning.timeout': 0,
  'full-screen-api.warning.delay': 0,
  'full-screen-api.transition-duration.enter': '0 0',
  'full-screen-api.transition-duration.leave': '0 0',
  'full-screen-api.transition.timeout': 0,
  // No notice that the pointer is held, over the picture either. Firefox
  // does not ask before it locks the pointer: it shows this notice.
  'pointer-lock-api.warning.timeout': 0,
  // Left as they are: full-screen-api.allow-trusted-requests-only (true),
  // so that full screen needs a user's gesture as it does for people.
};

// A machine whose pointer is a touch screen, as Firefox learns it from the
// system: a coarse pointer that cannot hover, and ten touch points. Firefox
// ESR has no per-page touch emulation (WebDriver BiDi's
// emulation.setTouchOverride is unknown to it), so a touch screen is the
// whole browser's.
const firefoxTouchPrefs = {
  'ui.primaryPointerCapabilities': 1,  // coarse, no hover
  'ui.allPointerCapabilities': 1,
  'dom.maxtouchpoints.testing.value': 10,
};

// Firefox talks over a WebSocket: puppeteer kills it when this process
// exits or is interrupted, and firefox-child.sh has the kernel kill it
// should this process die any other way.
function launchFirefox({webgl, touch}) {
  return puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: path.join(path.dirname(fileURLToPath(import.meta.url)), 'firefox-child.sh'),
    headless: true,
    extraPrefsFirefox: {
      ...firefoxPrefs, ...(webgl ? {} : {'webgl.disabled': true}),
      ...(touch ? firefoxTouchPrefs : {}),
    },
    env: {
      ...process.env,
      QUARNEL_FIREFOX: process.env.QUARNEL_FIREFOX || '/usr/bin/firefox-esr',
      MOZ_WEBGL_FORCE_EGL: '1',
    },
  });
}

// With touch, the browser's pointer is a touch screen, for pages opened
// with touch: Chromium emulates one per page (Viewer.open's touch), Firefox
// only for the whole browser (above).
export function launchBrowser({webgl = true, gl = 'lavapipe', touch = false} = {}) {
  if (inFirefox) {
    if (gl !== 'lavapipe') throw new Error(`Firefox draws with llvmpipe alone, not ${gl}`);
    return launchFirefox({webgl, touch});
  }
  return launchChromium({webgl, gl});
}

// The key code Chromium's own handling looks at (Escape leaving the
// pointer lock, for one), by the key's place.
const namedKeyCodes = {
  Escape: 27, Enter: 13, F1: 112, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39,
  ArrowDown: 40,
};
function windowsKeyCode(code) {
  const letter = /^Key([A-Z])$/.exec(code);
  return letter ? letter[1].charCodeAt(0) : namedKeyCodes[code] || 0;
}

// The place WebDriver gives a key it is sent: a key action carries one
// value, and Firefox derives the place from it as on a US keyboard. A key
// at another place (another layout's) cannot be sent to Firefox.
function webDriverCode(key) {
  if (/^[a-z]$/i.test(key)) return `Key${key.toUpperCase()}`;
  if (/^[0-9]$/.test(key)) return `Digit${key}`;
  const named = {' ': 'Space', Shift: 'ShiftLeft', Control: 'ControlLeft', Alt: 'AltLeft',
                 Meta: 'MetaLeft'};
  return named[key] ?? key;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// An error that a page navigating or a frame coming and going gives a
// script run meanwhile: the script is run again in the new document.
const goneDocument = /context|realm|destroyed|discarded|no such frame|navigat/i;

// The viewer in a new tab.
export class Viewer {
  // In a view of this size, at this device pixel ratio, with a touch
  // screen (as a phone's) or not; at the site's path, or at another url;
  // with a script of the test's run first in each document (prepare).
  static async open(browser, server, {
    path: pagePath = '/', url, width = 800, height = 600, ratio = 1, touch = false, prepare,
  } = {}) {
    const page = await browser.newPage();
    const viewer = new Viewer(page);
    await page.setViewport({width, height, deviceScaleFactor: ratio, hasTouch: touch,
                            isMobile: touch});
    // Counts the animation frames the page asks for: a viewer that has
    // ended, or whose page is hidden, asks for none.
    await page.evaluateOnNewDocument(() => {
      window.quarnelFramesAsked = 0;
      const ask = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) => {
        window.quarnelFramesAsked++;
        return ask(callback);
      };
    });
    if (prepare) await page.evaluateOnNewDocument(prepare);
    page.on('console', (message) => viewer.console.push(message.text()));
    page.on('pageerror', (error) => viewer.errors.push(error.message));
    if (inChromium) await viewer.#chromiumContexts();
    await page.goto(url ?? server.origin + pagePath);
    return viewer;
  }

  constructor(page) {
    this.page = page;
    this.console = [];
    this.errors = [];
    this.pointer = {x: 0, y: 0};  // where the mouse is, in the page
    this.cdp = null;  // Chromium's DevTools session on the page
    this.contexts = new Map();  // Chromium: each frame's page script's context
  }

  // Chromium: a DevTools session of our own on the page, which hears of
  // each frame's page script context (the main world) as it comes and goes.
  async #chromiumContexts() {
    if (this.cdp) return;
    this.cdp = await this.page.createCDPSession();
    this.cdp.on('Runtime.executionContextCreated', ({context}) => {
      if (context.auxData?.isDefault) this.contexts.set(context.auxData.frameId, context.id);
    });
    this.cdp.on('Runtime.executionContextDestroyed', ({executionContextId}) => {
      for (const [frame, id] of this.contexts)
        if (id === executionContextId) this.contexts.delete(frame);
    });
    this.cdp.on('Runtime.executionContextsCleared', () => this.contexts.clear());
    await this.cdp.send('Runtime.enable');
  }

  // Firefox: puppeteer's WebDriver BiDi session, which its public interface
  // does not give. Its frames keep their browsing context, and that its
  // user context, browser and session.
  #bidiSession(frame) {
    const session = frame.browsingContext?.userContext?.browser?.session;
    if (!session) throw new Error('no WebDriver BiDi session behind this puppeteer frame');
    return session;
  }

  // Runs an expression as the page's own script in the viewer's frame,
  // with no user activation, awaits it, and gives back its value, which
  // must be a string or undefined.
  async #run(expression) {
    const frame = await this.frame();
    if (inFirefox) {
      const answer = await this.#bidiSession(frame).send('script.evaluate', {
        expression, target: {context: frame._id}, awaitPromise: true,
        resultOwnership: 'none', userActivation: false,
      });
      const {result} = answer;
      if (result.type === 'exception')
        throw new Error(`in the page: ${result.exceptionDetails.text}`);
      return result.result.value;
    }
    await this.#chromiumContexts();
    let context = this.contexts.get(frame._id);
    for (let tries = 0; context === undefined && tries < 200; tries++) {
      await sleep(25);
      context = this.contexts.get(frame._id);
    }
    if (context === undefined) throw new Error(`no script context in frame ${frame.url()}`);
    const answer = await this.cdp.send('Runtime.evaluate', {
      expression, contextId: context, userGesture: false, awaitPromise: true,
      returnByValue: true,
    });
    if (answer.exceptionDetails) {
      const {exception, text} = answer.exceptionDetails;
      throw new Error(`in the page: ${exception?.description ?? text}`);
    }
    return answer.result.value;
  }

  // The mouse moved by so many pixels: the motion the canvas hears while
  // it holds the pointer.
  async moveBy(dx, dy) {
    if (inFirefox && await this.holdsPointer()) {
      // Firefox puts a held pointer back at the middle of the view after
      // each motion, and measures the next from there (as a real mouse's
      // motion would be measured): the motion is a move away from the
      // middle, and the move back is none.
      const viewport = this.page.viewport();
      const middle = {x: Math.floor(viewport.width / 2), y: Math.floor(viewport.height / 2)};
      await this.page.mouse.move(middle.x + dx, middle.y + dy);
      await this.page.mouse.move(middle.x, middle.y);
      this.pointer = middle;
      return;
    }
    this.pointer = {x: this.pointer.x + dx, y: this.pointer.y + dy};
    await this.page.mouse.move(this.pointer.x, this.pointer.y);
  }

  // The mouse's wheel turned over a point, with Control held or not.
  async wheel(x, y, deltaY, {control = false} = {}) {
    if (inFirefox) {
      await this.page.mouse.move(x, y);
      if (control) await this.key('keyDown', 'Control', 'ControlLeft');
      await this.page.mouse.wheel({deltaY});
      if (control) await this.key('keyUp', 'Control', 'ControlLeft');
      return;
    }
    await this.#chromiumContexts();
    await this.cdp.send('Input.dispatchMouseEvent', {
      type: 'mouseWheel', x, y, deltaX: 0, deltaY, modifiers: control ? 2 : 0,
    });
  }

  // Chromium: a touchpad's pinch about a point, as the browser's own
  // gesture, growing the page by the factor where nothing stops it.
  async touchpadPinch(x, y, scaleFactor) {
    if (!inChromium) throw new Error('a touchpad pinch is sent to Chromium alone');
    await this.#chromiumContexts();
    await this.cdp.send('Input.synthesizePinchGesture', {x, y, scaleFactor, gestureSourceType: 'mouse'});
  }

  async clickAt(x, y) {
    this.pointer = {x, y};
    await this.page.mouse.click(x, y);
  }

  close() { return this.page.close(); }

  // The frame the viewer lives in: the page, or the refusing page's frame.
  async frame() {
    const main = this.page.mainFrame();
    if (!this.page.url().endsWith('/refusing.html')) return main;
    for (let tries = 0; tries < 400; tries++) {
      const [child] = main.childFrames();
      if (child && child.url() !== 'about:blank') return child;
      await sleep(25);
    }
    throw new Error('the refusing page has no frame');
  }

  // Runs fn(...args) in the viewer's frame as the page's own script, with
  // no user activation, and gives back what it returns (or resolves to),
  // as JSON carries it. fn is a function, or a function's source.
  async evaluate(fn, ...args) {
    const json = await this.#run(`(async () => JSON.stringify(await (${fn})(
        ...${JSON.stringify(args)})))()`);
    return json === undefined ? undefined : JSON.parse(json);
  }

  // Waits for fn(...args) to give something true, polled in the page with
  // no user activation, and gives it back. A page that navigates meanwhile
  // is polled again.
  async waitFor(fn, ...args) {
    const deadline = Date.now() + 10000;
    for (;;) {
      try {
        const left = Math.max(deadline - Date.now(), 0);
        const found = await this.evaluate(`(given, ms) => new Promise((resolve, reject) => {
          const test = (${fn});
          const until = performance.now() + ms;
          const poll = () => {
            let value;
            try { value = test(...given); } catch (error) { reject(error); return; }
            if (value) resolve(value);
            else if (performance.now() > until) resolve(null);
            else setTimeout(poll, 20);
          };
          poll();
        })`, args, left);
        if (found) return found;
      } catch (error) {
        if (!goneDocument.test(error.message)) throw error;
        await sleep(25);
      }
      if (Date.now() >= deadline) throw new Error(`waited 10 s in vain for ${fn}`);
    }
  }

  // The message box shown now, or the next one; with a caption, the next
  // one of that caption.
  async waitForDialog(caption) {
    return this.waitFor((wanted) => {
      const dialog = document.getElementById('dialog');
      if (!dialog || dialog.hidden) return null;
      const box = {
        caption: dialog.querySelector('.caption').textContent,
        text: dialog.querySelector('.text').textContent,
        buttons: [...dialog.querySelectorAll('.buttons button')].map((b) => b.textContent),
      };
      return !wanted || box.caption === wanted ? box : null;
    }, caption ?? null);
  }

  async waitForDialogToClose() {
    await this.waitFor(() => document.getElementById('dialog')?.hidden);
  }

  // Where an element of the viewer's frame is in the page (CSS pixels),
  // through the frames it is in.
  async box(selector) {
    return this.evaluate((wanted) => {
      const {x, y, width, height} = document.querySelector(wanted).getBoundingClientRect();
      const at = {x, y, width, height};
      for (let w = window; w.frameElement; w = w.parent) {
        const outer = w.frameElement.getBoundingClientRect();
        at.x += outer.x + w.frameElement.clientLeft;
        at.y += outer.y + w.frameElement.clientTop;
      }
      return at;
    }, selector);
  }

  async clickButton(label) {
    // A lock on the pointer granted just as a box comes up is let go at
    // once, but a click before then goes to the canvas: a person clicks
    // once the arrow is back.
    await this.waitFor(() => !document.pointerLockElement);
    const {x, y} = await this.#buttonCentre(label);
    return this.clickAt(x, y);
  }

  // A finger's tap on a button of the box shown.
  async tapButton(label) {
    const {x, y} = await this.#buttonCentre(label);
    return this.page.touchscreen.tap(x, y);
  }

  async #buttonCentre(label) {
    const index = await this.evaluate((wanted) => [...document.querySelectorAll('#dialog .buttons button')]
        .findIndex((b) => b.textContent === wanted), label);
    if (index < 0) throw new Error(`no button ${label}`);
    const box = await this.box(`#dialog .buttons button:nth-child(${index + 1})`);
    return {x: box.x + box.width / 2, y: box.y + box.height / 2};
  }

  // A key as a keyboard of some layout sends it: what it types and where
  // it sits.
  async key(type, key, code, text) {
    if (inFirefox) {
      if (code !== webDriverCode(key))
        throw new Error(`Firefox is sent ${key} at ${webDriverCode(key)}, not at ${code}`);
      await (type === 'keyDown' ? this.page.keyboard.down(key) : this.page.keyboard.up(key));
      return;
    }
    // A key that types nothing goes down raw, as Chromium's own input has it.
    const down = text ? 'keyDown' : 'rawKeyDown';
    await this.#chromiumContexts();
    await this.cdp.send('Input.dispatchKeyEvent', {
      type: type === 'keyDown' ? down : type, key, code,
      text: type === 'keyDown' ? text : undefined,
      windowsVirtualKeyCode: windowsKeyCode(code),
    });
  }
  async press(key, code = key, text) {
    await this.key('keyDown', key, code, text);
    await this.key('keyUp', key, code);
  }

  // Waits for the page to have drawn this many more animation frames.
  async frames(count = 3) {
    await this.evaluate((n) => new Promise((resolve) => {
      const next = () => (--n > 0 ? requestAnimationFrame(next) : resolve());
      requestAnimationFrame(next);
    }), count);
  }

  async framesAsked() {
    return this.evaluate(() => window.quarnelFramesAsked);
  }

  // Runs script as the page's own, without a user activation, as above.
  async evaluateWithoutGesture(expression) {
    return this.evaluate(new Function(`return (${expression});`));
  }

  // What the page's view shows, as a picture; with a clip (CSS pixels),
  // that part of it. Straight through the protocol: puppeteer's screenshot
  // runs a script with a user activation to learn the view's size (in
  // Chromium, and in Firefox for a clip).
  async screenshot(clip) {
    clip ??= await this.page.mainFrame() === await this.frame()
      ? await this.evaluate(() => ({x: 0, y: 0, width: innerWidth, height: innerHeight}))
      : null;
    if (!clip) throw new Error('a picture of a page in a frame needs a clip');
    let data;
    if (inFirefox) {
      const main = this.page.mainFrame();
      ({result: {data}} = await this.#bidiSession(main).send('browsingContext.captureScreenshot', {
        context: main._id, origin: 'viewport', clip: {type: 'box', ...clip},
      }));
    } else {
      // Through puppeteer's own session, which set the view's size: a
      // capture through another session drops that size, and the page
      // lays out again at the window's.
      ({data} = await this.page._client().send('Page.captureScreenshot', {
        format: 'png', clip: {...clip, scale: 1},
      }));
    }
    return decodePng(Buffer.from(data, 'base64'));
  }

  // The canvas as it shows windowed: 640 x 480 at its frame's corner.
  async canvasPicture() {
    await this.frames(2);
    return this.screenshot(await this.box('#canvas'));
  }

  async holdsPointer() {
    return this.evaluate(() => document.pointerLockElement?.id === 'canvas');
  }

  async ended() {
    return this.evaluate(() => !document.getElementById('ended').hidden);
  }
}
