// The browser build's figures, in headless Chromium on lavapipe and in
// headless Firefox ESR on llvmpipe: the page's weight as served compressed
// (gzip), the time from loading the page to the start question, and,
// windowed, the frames per second under requestAnimationFrame and the main
// thread's CPU time per frame. Without QUARNEL_BROWSER it measures each
// browser in a process of its own (the test harness is one browser's) and
// writes both to the JSON file, by browser.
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
const {browserName, inFirefox, launchBrowser, sleep, Viewer} = await import('../tests/web/harness.mjs');

const siteDir = args[0];
const option = (name, fallback) => {
  const at = args.indexOf(`--${name}`);
  return at >= 0 ? args[at + 1] : fallback;
};
const loads = Number(option('loads', 10));
const seconds = Number(option('seconds', 10));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function pageWeight() {
  let raw = 0, gzip = 0;
  for (const name of fs.readdirSync(siteDir)) {
    const data = fs.readFileSync(path.join(siteDir, name));
    raw += data.length;
    gzip += zlib.gzipSync(data, {level: 9}).length;
  }
  return {raw, gzip};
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

// Firefox: the CPU time, in seconds, of each content process's main thread
// (Linux counts it in clock ticks, 100 a second). The page's process is
// the one that spends the most while it draws.
function contentMainThreads() {
  const times = new Map();
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('-contentproc')) continue;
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
  if (!earlier) return now;
  let most = 0;
  for (const [pid, time] of now) most = Math.max(most, time - (earlier.get(pid) ?? time));
  return most;
}

async function frames(browser, server) {
  const viewer = await Viewer.open(browser, server);
  await viewer.waitForDialog();
  await viewer.clickButton('No');
  await sleep(1000);  // past the first frames
  if (!inFirefox) await viewer.cdp.send('Performance.enable');
  const read = async (earlier) => ({frames: await viewer.framesAsked(),
                                    busy: await busy(viewer, earlier?.busy),
                                    at: performance.now() / 1000});
  const first = await read();
  await sleep(seconds * 1000);
  const last = await read(first);
  await viewer.close();
  const count = last.frames - first.frames;
  const spent = inFirefox ? last.busy : last.busy - first.busy;
  return {fps: count / (last.at - first.at), cpu_ms_per_frame: (1000 * spent) / count};
}

const server = await serveSite(siteDir);
const browser = await launchBrowser();
try {
  const weight = pageWeight();
  const times = [];
  for (let i = 0; i < loads; i++) times.push(await timeToQuestion(browser, server));
  const loop = await frames(browser, server);
  const results = {
    page_bytes: weight.raw, page_gzip_bytes: weight.gzip,
    load_to_question_ms: {min: Math.min(...times), median: median(times), max: Math.max(...times)},
    fps: loop.fps, main_thread_cpu_ms_per_frame: loop.cpu_ms_per_frame,
    browser: browserName,
  };
  console.log(inFirefox ? 'The browser build, in headless Firefox ESR on llvmpipe:'
                        : 'The browser build, in headless Chromium on lavapipe:');
  console.log('| figure | value | aim |');
  console.log('| --- | --- | --- |');
  console.log(`| page weight, gzip | ${(weight.gzip / 1024).toFixed(1)} KB (${(weight.raw / 1024).toFixed(1)} KB as built) | under 100 KB |`);
  console.log(`| load to the question | ${results.load_to_question_ms.median.toFixed(0)} ms (min ${results.load_to_question_ms.min.toFixed(0)}, max ${results.load_to_question_ms.max.toFixed(0)}, ${loads} loads) | within 1 s |`);
  console.log(`| frames per second | ${loop.fps.toFixed(1)} | the display's rate |`);
  console.log(`| main-thread CPU per frame | ${loop.cpu_ms_per_frame.toFixed(2)} ms | under 2 ms |`);
  const json = option('json');
  if (json) fs.writeFileSync(json, JSON.stringify(results, null, 2) + '\n');
} finally {
  await browser.close();
  await server.close();
}
