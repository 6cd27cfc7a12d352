// The browser tests' harness, over the shared browser driver
// (harness/web/browser.mjs): the site served on 127.0.0.1 with a page that
// refuses full screen, a server and a browser for each test file, the start
// question answered, and the pictures the tests take measured against the
// desktop build's start frame and the scene model.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before} from 'node:test';

import {launchBrowser, Viewer} from '../../harness/web/browser.mjs';
import {decodePng, toPpm} from '../../harness/web/png.mjs';
import {serveSite} from '../../scripts/serve-web.mjs';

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

// Where the sphere's violet is in a picture: how many pixels, and their
// mean column.
export function violetCentre(picture) {
  let count = 0, columns = 0;
  for (let y = 0; y < picture.height; y++)
    for (let x = 0; x < picture.width; x++) {
      const at = 3 * (y * picture.width + x);
      if (picture.rgb[at] > 200 && picture.rgb[at + 1] < 50 && picture.rgb[at + 2] > 200) {
        count++;
        columns += x;
      }
    }
  return {count, column: count ? columns / count : NaN};
}

// A picture of the view's box, sampled back to the program's 640 x 480.
export function sampledTo640x480(shot, box) {
  const scale = Math.min(box.width / 640, box.height / 480);
  const rgb = Buffer.alloc(640 * 480 * 3);
  for (let y = 0; y < 480; y++)
    for (let x = 0; x < 640; x++)
      rgb.set(pixel(shot, Math.floor(box.x + (x + 0.5) * scale),
                    Math.floor(box.y + (y + 0.5) * scale)), 3 * (y * 640 + x));
  return {width: 640, height: 480, rgb};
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
  // The click's pointer lock may come some frames later on a busy machine;
  // the view takes the mouse's motion from the frame after it.
  await viewer.waitFor(() => document.pointerLockElement?.id === 'canvas');
  await viewer.frames(3);
  return viewer;
}

export const openWindowed = (session) => openAnswering(session, 'No');
