// The page's server as ./run.sh web starts it: a port already in use is
// said in one line that names the way out, and a request it cannot read
// gets a 400 while the server goes on serving.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, test} from 'node:test';

const serveScript = fileURLToPath(new URL('../../scripts/serve-web.mjs', import.meta.url));

// A site of one page, enough for the server to start.
const site = fs.mkdtempSync(path.join(os.tmpdir(), 'quarnel-site-'));
fs.writeFileSync(path.join(site, 'index.html'), '<!doctype html><title>Quarnel</title>');
after(() => fs.rmSync(site, {recursive: true, force: true}));

// The server script as a process of its own, as ./run.sh runs it; it ends
// with the test that started it (t).
function startServer(t, port) {
  const child = spawn(process.execPath, [serveScript, site, String(port)]);
  t.after(() => child.kill('SIGKILL'));
  const output = {stdout: '', stderr: ''};
  child.stdout.on('data', (data) => { output.stdout += data; });
  child.stderr.on('data', (data) => { output.stderr += data; });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const served = new Promise((resolve) => child.stdout.on('data', () => {
    const match = /127\.0\.0\.1:(\d+)\//.exec(output.stdout);
    if (match) resolve(Number(match[1]));
  }));
  return {child, output, exited, served};
}

// A raw request line, sent as a browser or a probe might, and its status.
function statusOf(port, target) {
  return new Promise((resolve, reject) => {
    const request = http.request({host: '127.0.0.1', port, path: target}, (response) => {
      response.resume();
      resolve(response.statusCode);
    });
    request.on('error', reject);
    request.end();
  });
}

test('a port in use ends the server with one line naming QUARNEL_WEB_PORT', async (t) => {
  const holder = http.createServer();
  await new Promise((resolve) => holder.listen(0, '127.0.0.1', resolve));
  t.after(() => holder.close());
  const {output, exited} = startServer(t, holder.address().port);
  assert.equal(await exited, 1);
  const lines = output.stderr.trim().split('\n');
  assert.equal(lines.length, 1, output.stderr);
  assert.match(lines[0], new RegExp(`Port ${holder.address().port} .*QUARNEL_WEB_PORT`));
});

test('a request it cannot read gets a 400, and the server goes on', async (t) => {
  const server = startServer(t, 0);
  server.port = await server.served;
  for (const target of ['/%', '/%E0%A4%A', '/%00', '/index.html%00.png']) {
    assert.equal(await statusOf(server.port, target), 400, target);
  }
  assert.equal(await statusOf(server.port, '/'), 200);
  assert.equal(await statusOf(server.port, '/missing.js'), 404);
  assert.equal(server.output.stderr, '');
});
