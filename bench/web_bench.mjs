// The browser build's figures, in headless Chromium on lavapipe and in
// headless Firefox ESR on llvmpipe: the page's weight as served gzipped
// (the site's files' gzips, which the server sends, and the bodies the
// browser received on a first load) and as built, the time from loading the
// page to the start question, and the frames per second under
// requestAnimationFrame and the main thread's CPU time per frame, three
// ways: windowed at a device pixel ratio of 1, windowed at 2 (a 1280 x 960
// drawing buffer), and full screen in a 1920 x 1080 view; with each, the
// mouse moves the page was sent. Headless Chromium, holding full screen
// and the pointer lock together, floods the page with mouse moves of its
// own and slows any page to a crawl: there the page's full screen is
// measured with the pointer let go, and the flooded figure is given apart
// as the browser's. Without
// QUARNEL_BROWSER it measures each browser in a process of its own (the
// browser driver, harness/web/browser.mjs, is one browser's) and writes both
// to the JSON file, by browser.
//   node bench/web_bench.mjs SITE_DIR [--loads N] [--seconds S] [--json FILE]
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

const args = process.argv.slice(2);
if (!process.env.QUARNEL_BROWSER) {
  const json = args.indexOf('--json');
  const rest = json >= 0 ? [...args.slice(0, json), ...args.slice(json + 2)] : args;
  const results = {};
  for (const browser of ['chromium', 'firefox']) {
    const file = path.join(os.tmpdir(), `quarnel-web-bench-${process.pid}-${browser}.json`);
    execFileSync(process.execPath, [fileURLToPath(import.meta.url), ...rest, '--json', file],
                 {stdio: 'inherit', env: {...process.env, QUARNEL_BROWSER: browser}});
    results[browser] = JSON.parse(fs.readFileSync(file, 'utf8'));
    fs.rmSync(file);
  }
  if (json >= 0) fs.writeFileSync(args[json + 1], JSON.stringify(results, null, 2) + '\n');
  process.exit(0);
}

const {serveSite} = await import('../scripts/serve-web.mjs');
const {browserName, inFirefox, launchBrowser, sleep, Viewer} = await import('../harness/web/browser.mjs');

const siteDir = args[0];
const option = (name, fallback) => {
  const at = args.indexOf(`--${name}`);
  return at >= 0 ? args[at + 1] : fallback;
};
const loads = Number(option('loads', 10));
const seconds = Number(option('seconds', 10));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The site's files, as built and as the server sends them to a browser
// that takes gzip: the gzip the build wrote beside each, else one made now.
function pageWeight() {
  const files = {};
  let raw = 0, gzip = 0;
  for (const name of fs.readdirSync(siteDir).filter((n) => !n.endsWith('.gz')).sort()) {
    const file = path.join(siteDir, name);
    const data = fs.readFileSync(file);
    const gzipped = fs.existsSync(`${file}.gz`) ? fs.statSync(`${file}.gz`).size
                                                : zlib.gzipSync(data, {level: 9}).length;
    files[name] = {bytes: data.length, gzip_bytes: gzipped};
    raw += data.length;
    gzip += gzipped;
  }
  return {raw, gzip, files};
}

// What the browser received for a first load, up to the start question,
// by its Resource Timing: each response's body as it came (gzipped) and
// decoded, and its whole transfer with the headers.
async function wireWeight(browser, server) {
  const viewer = await Viewer.open(browser, server);
  await viewer.waitForDialog();
  await sleep(1000);  // the icon, which may come after the question
  const entries = await viewer.evaluate(() => [
    ...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource'),
  ].map((e) => ({name: new URL(e.name).pathname.replace(/^\/$/, '/index.html').slice(1),
                 encoded: e.encodedBodySize, decoded: e.decodedBodySize,
                 transfer: e.transferSize})));
  await viewer.close();
  const files = {};
  let body = 0, decoded = 0, transfer = 0;
  for (const e of entries) {
    files[e.name] = {body_bytes: e.encoded, decoded_bytes: e.decoded, transfer_bytes: e.transfer};
    body += e.encoded;
    decoded += e.decoded;
    transfer += e.transfer;
  }
  return {body_bytes: body, decoded_bytes: decoded, transfer_bytes: transfer, files};
}

// Milliseconds from the start of the page's load to the question shown.
async function timeToQuestion(browser, server) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    new MutationObserver((changes, observer) => {
      const dialog = document.getElementById('dialog');
      if (dialog && !dialog.hidden) {
        window.quarnelQuestionAt = performance.now();
        observer.disconnect();
      }
    }).observe(document, {attributes: true, subtree: true, childList: true});
  });
  await page.goto(`${server.origin}/`);
  const viewer = new Viewer(page);
  const at = await viewer.waitFor(() => window.quarnelQuestionAt);
  await page.close();
  return at;
}

// The CPU time, in seconds, of the main thread of each of the browser's
// content processes, Firefox's or Chromium's renderers (Linux counts it in
// clock ticks, 100 a second). The page's process is the one that spends
// the most while it draws.
function contentMainThreads() {
  const marker = inFirefox ? '-contentproc' : '--type=renderer';
  const times = new Map();
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(marker)) continue;
      const stat = fs.readFileSync(`/proc/${pid}/task/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      times.set(pid, (Number(fields[11]) + Number(fields[12])) / 100);
    } catch {
      // a process that ended meanwhile
    }
  }
  return times;
}

// The main thread's busy time so far, in seconds: Chromium's TaskDuration
// for the page, or the busiest Firefox content process's main thread's CPU
// time (given the earlier reading, to find it).
async function busy(viewer, earlier) {
  if (!inFirefox) {
    const {metrics} = await viewer.cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  }
  const now = contentMainThreads();
  return earlier ? mostSince(earlier, now) : now;
}

function mostSince(earlier, now) {
  let most = 0;
  for (const [pid, time] of now) most = Math.max(most, time - (earlier.get(pid) ?? time));
  return most;
}

// The ways the frames are measured: the view's size and device pixel
// ratio, the answer to the start question (Yes: full screen), and whether
// the pointer is let go once the page shows (letGo).
const fullView = {width: 1920, height: 1080, ratio: 1};
const ways = {
  windowed: {view: {width: 800, height: 600, ratio: 1}, answer: 'No'},
  windowed_ratio_2: {view: {width: 800, height: 600, ratio: 2}, answer: 'No'},
  full_screen: {view: fullView, answer: 'Yes', letGo: !inFirefox},
  ...(inFirefox ? {} : {full_screen_flooded_by_the_browser: {view: fullView, answer: 'Yes'}}),
};

// Counts the mouse moves the page is sent, each one the browser coalesced
// into an event too.
function countMouseMoves() {
  window.quarnelMouseMoves = 0;
  addEventListener('pointermove', (event) => {
    window.quarnelMouseMoves += Math.max(event.getCoalescedEvents?.().length ?? 1, 1);
  }, true);
}

async function frames(browser, server, {view, answer, letGo}) {
  const viewer = await Viewer.open(browser, server, {...view, prepare: countMouseMoves});
  await viewer.waitForDialog();
  await viewer.clickButton(answer);  // a click: full screen needs one
  await viewer.waitForDialogToClose();
  if (answer === 'Yes') {
    // Once the page has taken the whole screen: headless Chromium's fills
    // the view set (its screen says 800 x 600 all the same), headless
    // Firefox's the screen it makes up, whatever the view.
    const {width, height} = inFirefox
      ? await viewer.evaluate(() => ({width: screen.width, height: screen.height}))
      : view;
    await viewer.waitFor((w, h) => document.fullscreenElement &&
        innerWidth === w && innerHeight === h, width, height);
  }
  if (letGo) {
    // As the browser takes the pointer back: the viewer draws on, turning
    // nothing.
    await viewer.evaluateWithoutGesture('document.exitPointerLock()');
    await viewer.waitFor(() => !document.pointerLockElement);
  }
  await sleep(1000);  // past the first frames
  const shown = await viewer.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return {full_screen: document.fullscreenElement !== null,
            pointer_held: document.pointerLockElement !== null,
            screen: [screen.width, screen.height], view: [innerWidth, innerHeight],
            device_pixel_ratio: devicePixelRatio,
            drawing_buffer: [canvas.width, canvas.height]};
  });
  if (shown.full_screen !== (answer === 'Yes'))
    throw new Error(`answered ${answer}, the page is ${shown.full_screen ? '' : 'not '}full screen`);
  if (!inFirefox) await viewer.cdp.send('Performance.enable');
  const read = async (earlier) => ({frames: await viewer.framesAsked(),
                                    moves: await viewer.evaluate(() => window.quarnelMouseMoves),
                                    busy: await busy(viewer, earlier?.busy),
                                    threads: contentMainThreads(),
                                    at: performance.now() / 1000});
  const first = await read();
  await sleep(seconds * 1000);
  const last = await read(first);
  await viewer.close();
  const count = last.frames - first.frames;
  const spent = inFirefox ? last.busy : last.busy - first.busy;
  const figures = {...shown, fps: count / (last.at - first.at),
                   main_thread_cpu_ms_per_frame: (1000 * spent) / count,
                   mouse_moves_per_second: (last.moves - first.moves) / (last.at - first.at)};
  // Chromium's TaskDuration is the time its tasks took, waits within them
  // too: beside it, the CPU time Linux counts for the renderer's main thread.
  if (!inFirefox)
    figures.renderer_main_thread_linux_cpu_ms_per_frame =
        (1000 * mostSince(first.threads, last.threads)) / count;
  return figures;
}

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const size = ([width, height]) => `${width} x ${height}`;

const server = await serveSite(siteDir);
const browser = await launchBrowser();
try {
  const load = {start: os.loadavg()[0]};
  const weight = pageWeight();
  const wire = await wireWeight(browser, server);
  const times = [];
  for (let i = 0; i < loads; i++) times.push(await timeToQuestion(browser, server));
  const loops = {};
  for (const [name, way] of Object.entries(ways)) loops[name] = await frames(browser, server, way);
  load.end = os.loadavg()[0];
  const results = {
    browser: browserName,
    page_bytes: weight.raw, page_gzip_bytes: weight.gzip, page_files: weight.files,
    received: wire,
    load_to_question_ms: {min: Math.min(...times), median: median(times), max: Math.max(...times)},
    frames: loops,
    load_average: load,
  };
  console.log(inFirefox ? 'The browser build, in headless Firefox ESR on llvmpipe:'
                        : 'The browser build, in headless Chromium on lavapipe:');
  console.log('| figure | value | aim |');
  console.log('| --- | --- | --- |');
  console.log(`| page weight, gzip | ${kb(weight.gzip)} (${kb(weight.raw)} as built) | under 100 KB |`);
  console.log(`| received on a first load, bodies | ${kb(wire.body_bytes)} (${kb(wire.transfer_bytes)} with headers; ${Object.keys(wire.files).join(', ')}) | |`);
  console.log(`| load to the question | ${results.load_to_question_ms.median.toFixed(0)} ms (min ${results.load_to_question_ms.min.toFixed(0)}, max ${results.load_to_question_ms.max.toFixed(0)}, ${loads} loads) | within 1 s |`);
  for (const [name, loop] of Object.entries(loops)) {
    const where = `${name.replace(/_/g, ' ')}, view ${size(loop.view)} at ratio ${loop.device_pixel_ratio}, drawing ${size(loop.drawing_buffer)}, pointer ${loop.pointer_held ? 'held' : 'let go'}`;
    const aim = name.includes('flooded') ? 'none: the browser\'s figure, not the page\'s' : 'the display\'s rate';
    console.log(`| frames per second, ${where} | ${loop.fps.toFixed(1)} (mouse moves sent: ${loop.mouse_moves_per_second.toFixed(0)} a second) | ${aim} |`);
    const linux = loop.renderer_main_thread_linux_cpu_ms_per_frame;
    const also = linux === undefined ? '' : ` (CPU time Linux counts: ${linux.toFixed(2)} ms)`;
    console.log(`| main-thread CPU per frame, ${where} | ${loop.main_thread_cpu_ms_per_frame.toFixed(2)} ms${also} | under 2 ms |`);
  }
  console.log(`Load average ${load.start.toFixed(2)} at the start, ${load.end.toFixed(2)} at the end.`);
  const json = option('json');
  if (json) fs.writeFileSync(json, JSON.stringify(results, null, 2) + '\n');
} finally {
  await browser.close();
  await server.close();
}
