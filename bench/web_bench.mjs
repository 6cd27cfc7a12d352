// The browser build's figures, in headless Chromium on lavapipe: the page's
// weight as served compressed (gzip), the time from loading the page to the
// start question, and, windowed, the frames per second under
// requestAnimationFrame and the main thread's CPU time per frame.
//   node bench/web_bench.mjs SITE_DIR [--loads N] [--seconds S] [--json FILE]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {serveSite} from '../scripts/serve-web.mjs';
import {launchBrowser, sleep, Viewer} from '../tests/web/harness.mjs';

const args = process.argv.slice(2);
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
  await page.waitForFunction(() => window.quarnelQuestionAt !== undefined);
  const at = await page.evaluate(() => window.quarnelQuestionAt);
  await page.close();
  return at;
}

async function frames(browser, server) {
  const viewer = await Viewer.open(browser, server);
  await viewer.waitForDialog();
  await viewer.clickButton('No');
  await sleep(1000);  // past the first frames
  await viewer.cdp.send('Performance.enable');
  const read = async () => {
    const {metrics} = await viewer.cdp.send('Performance.getMetrics');
    const value = (name) => metrics.find((m) => m.name === name).value;
    return {frames: await viewer.framesAsked(), busy: value('TaskDuration'),
            at: value('Timestamp')};
  };
  const first = await read();
  await sleep(seconds * 1000);
  const last = await read();
  await viewer.close();
  const count = last.frames - first.frames;
  return {fps: count / (last.at - first.at),
          cpu_ms_per_frame: (1000 * (last.busy - first.busy)) / count};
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
  };
  console.log('The browser build, in headless Chromium on lavapipe:');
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
