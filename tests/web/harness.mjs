// The browser tests' harness: the site served on 127.0.0.1, headless
// Chromium drawing with Mesa's lavapipe through ANGLE's Vulkan backend
// (Chromium's own SwiftShader drops grid lines that end behind the eye),
// and the viewer's page driven as a person would, through the DevTools
// protocol.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before} from 'node:test';
import puppeteer from 'puppeteer-core';

import {serveSite} from '../../scripts/serve-web.mjs';
import {decodePng, toPpm} from './png.mjs';

export const siteDir = process.env.QUARNEL_WEB_SITE;
const sceneCheckProgram = process.env.QUARNEL_SCENE_CHECK;
const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

function required(value, name) {
  if (!value) throw new Error(`${name} must be set (scripts/test-web.sh sets it)`);
  return value;
}

// A page that holds the viewer in a frame that may not go full screen, as a
// browser that refuses full screen would. (A frame of the page's own origin
// may go full screen unless its permissions policy says otherwise.)
const refusingPage = `<!DOCTYPE html><title>frame</title>
<link rel="icon" href="data:,">
<iframe src="/" allow="fullscreen 'none'" width="660" height="520"
        style="border:0"></iframe>`;

export function startServer() {
  return serveSite(required(siteDir, 'QUARNEL_WEB_SITE'),
                   {pages: {'/refusing.html': refusingPage}});
}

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
export async function launchBrowser({webgl = true, gl = 'lavapipe'} = {}) {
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

export const startFrame = decodePng(fs.readFileSync(path.join(sourceDir, 'docs/start-frame.png')));

// How many pixels of two pictures of one size differ.
export function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return a.width * a.height;
  let count = 0;
  for (let i = 0; i < a.rgb.length; i += 3)
    if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2])
      count++;
  return count;
}

export function pixel(picture, x, y) {
  const at = 3 * (y * picture.width + x);
  return [picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]];
}

// Pixels of the sphere's violet.
export function violetPixels(picture) {
  let count = 0;
  for (let i = 0; i < picture.rgb.length; i += 3)
    if (picture.rgb[i] > 200 && picture.rgb[i + 1] < 50 && picture.rgb[i + 2] > 200) count++;
  return count;
}

// The grid's lines along z nearest the eye (x = -10, -5, 5 and 10), which
// reach from far ahead to behind the eye, in the start view (the eye 2.5
// above the ground, looking level along -z; 45 degrees of field across 480
// rows, 640 x 480): where each crosses a row, beside the sphere and the
// cube and away from the lines across, and whether the picture has the
// grid's colour there, within a column.
export function groundLinesAlongZ(picture) {
  const tan = Math.tan(Math.PI / 8), aspect = 640 / 480, eyeHeight = 2.5;
  const rowAtDepth = (depth) => (1 + eyeHeight / (depth * tan)) * 240 - 0.5;
  const isGrid = ([r, g, b]) => Math.abs(r - 150) <= 2 && Math.abs(g - 190) <= 2 &&
      Math.abs(b - 150) <= 2;
  const points = [];
  for (const x of [-10, -5, 5, 10])
    for (let row = 241; row < 480; row++) {
      const depth = eyeHeight / (tan * (2 * (row + 0.5) / 480 - 1));
      const column = (x / (depth * tan * aspect) + 1) * 320 - 0.5;
      if (column < 1 || column > 638 || Math.abs(column - 320) < 200) continue;
      let nearLineAcross = false;
      for (let across = 10; across <= 1000; across += 5)
        nearLineAcross ||= Math.abs(rowAtDepth(across) - row) < 2.5;
      if (nearLineAcross) continue;
      const at = Math.round(column);
      const found = [at - 1, at, at + 1].some((c) => isGrid(pixel(picture, c, row)));
      points.push({x, row, column, found});
    }
  return points;
}

// The scene model's verdict on a 640 x 480 picture seen from eye towards
// centre (tests/support/pictures/scene_check.cpp).
export function sceneCheck(picture, eye, centre) {
  const file = path.join(os.tmpdir(), `quarnel-web-${process.pid}.ppm`);
  fs.writeFileSync(file, toPpm(picture));
  try {
    const output = execFileSync(required(sceneCheckProgram, 'QUARNEL_SCENE_CHECK'), [file, ...eye, ...centre].map(String),
                                {encoding: 'utf8'});
    return {ok: true, output};
  } catch (error) {
    return {ok: false, output: `${error.stdout || ''}${error.stderr || ''}`};
  } finally {
    fs.rmSync(file, {force: true});
  }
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

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The viewer in a new tab.
export class Viewer {
  static async open(browser, server, {path: pagePath = '/', width = 800, height = 600} = {}) {
    const page = await browser.newPage();
    const viewer = new Viewer(page);
    await page.setViewport({width, height});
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
    page.on('console', (message) => viewer.console.push(message.text()));
    page.on('pageerror', (error) => viewer.errors.push(error.message));
    viewer.cdp = await page.createCDPSession();
    await page.goto(server.origin + pagePath);
    return viewer;
  }

  constructor(page) {
    this.page = page;
    this.console = [];
    this.errors = [];
    this.pointer = {x: 0, y: 0};  // where the mouse is, in the page
  }

  // The mouse moved by so many pixels: the motion the canvas hears while
  // it holds the pointer.
  async moveBy(dx, dy) {
    this.pointer = {x: this.pointer.x + dx, y: this.pointer.y + dy};
    await this.page.mouse.move(this.pointer.x, this.pointer.y);
  }

  async clickAt(x, y) {
    this.pointer = {x, y};
    await this.page.mouse.click(x, y);
  }

  close() { return this.page.close(); }

  // The frame the viewer lives in: the page, or the refusing page's frame.
  async frame() {
    if (!this.page.url().endsWith('/refusing.html')) return this.page.mainFrame();
    const handle = await this.page.waitForSelector('iframe');
    return handle.contentFrame();
  }

  // The message box shown now, or the next one; with a caption, the next
  // one of that caption.
  async waitForDialog(caption) {
    const frame = await this.frame();
    await frame.waitForFunction((wanted) => {
      const dialog = document.getElementById('dialog');
      return dialog && !dialog.hidden &&
          (!wanted || dialog.querySelector('.caption').textContent === wanted);
    }, {timeout: 10000}, caption);
    return frame.$eval('#dialog', (dialog) => ({
      caption: dialog.querySelector('.caption').textContent,
      text: dialog.querySelector('.text').textContent,
      buttons: [...dialog.querySelectorAll('.buttons button')].map((b) => b.textContent),
    }));
  }

  async waitForDialogToClose() {
    const frame = await this.frame();
    await frame.waitForSelector('#dialog[hidden]', {timeout: 10000});
  }

  async clickButton(label) {
    const frame = await this.frame();
    // A lock on the pointer granted just as a box comes up is let go at
    // once, but a click before then goes to the canvas: a person clicks
    // once the arrow is back.
    await frame.waitForFunction(() => !document.pointerLockElement, {timeout: 10000});
    const buttons = await frame.$$('#dialog .buttons button');
    for (const button of buttons) {
      if ((await button.evaluate((b) => b.textContent)) !== label) continue;
      const box = await button.boundingBox();
      return this.clickAt(box.x + box.width / 2, box.y + box.height / 2);
    }
    throw new Error(`no button ${label}`);
  }

  // A key as a keyboard of some layout sends it: what it types and where
  // it sits.
  async key(type, key, code, text) {
    // A key that types nothing goes down raw, as Chromium's own input has it.
    const down = text ? 'keyDown' : 'rawKeyDown';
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
    const frame = await this.frame();
    await frame.evaluate((n) => new Promise((resolve) => {
      const next = () => (--n > 0 ? requestAnimationFrame(next) : resolve());
      requestAnimationFrame(next);
    }), count);
  }

  async framesAsked() {
    const frame = await this.frame();
    return frame.evaluate(() => window.quarnelFramesAsked);
  }

  async evaluate(fn, ...args) {
    const frame = await this.frame();
    return frame.evaluate(fn, ...args);
  }

  // Runs script as the page's own, without a user gesture: puppeteer's
  // evaluate counts as one.
  async evaluateWithoutGesture(expression) {
    const result = await this.cdp.send('Runtime.evaluate', {
      expression, userGesture: false, awaitPromise: true, returnByValue: true,
    });
    return result.result.value;
  }

  // What the page shows, as a picture.
  async screenshot() {
    return decodePng(await this.page.screenshot({type: 'png'}));
  }

  // The canvas as it shows windowed: 640 x 480 at the page's corner.
  async canvasPicture() {
    await this.frames(2);
    const frame = await this.frame();
    const box = await (await frame.$('#canvas')).boundingBox();
    const png = await this.page.screenshot({
      type: 'png',
      clip: {x: box.x, y: box.y, width: box.width, height: box.height},
    });
    return decodePng(png);
  }

  async holdsPointer() {
    return this.evaluate(() => document.pointerLockElement?.id === 'canvas');
  }

  async ended() {
    return this.evaluate(() => !document.getElementById('ended').hidden);
  }
}

// The server and a browser for a file's tests: started before them, ended
// after them. Its fields are set once the tests run.
export function sharedSession(browserOptions) {
  const session = {server: null, browser: null};
  before(async () => {
    session.server = await startServer();
    session.browser = await launchBrowser(browserOptions);
  });
  after(async () => {
    await session.browser?.close();
    await session.server?.close();
  });
  return session;
}

// Opens the viewer and answers the start question with a click on this
// button, which gives the canvas the pointer (and, for Yes, full screen).
export async function openAnswering(session, button, options) {
  const viewer = await Viewer.open(session.browser, session.server, options);
  await viewer.waitForDialog();
  await viewer.clickButton(button);
  await viewer.waitForDialogToClose();
  await viewer.frames(3);
  return viewer;
}

export const openWindowed = (session) => openAnswering(session, 'No');
