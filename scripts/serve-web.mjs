// Serves the browser build's site, a folder of static files, on
// 127.0.0.1 and prints the address to open; gzipped to browsers that take
// it, as web hosts send it:
//   node scripts/serve-web.mjs SITE_DIR [PORT]
// Tests import serveSite, with pages of their own beside the site's.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
};

// The file's gzip: the one the build wrote beside it, else made now.
function gzipped(file, data) {
  try {
    return fs.readFileSync(`${file}.gz`);
  } catch {
    return zlib.gzipSync(data, {level: 9});
  }
}

// The path a request names, decoded; null where it cannot be (a stray "%",
// a broken escape) or names no file (a NUL byte).
function requestedName(url) {
  try {
    const name = decodeURIComponent(new URL(url, 'http://host').pathname);
    return name.includes('\0') ? null : name;
  } catch {
    return null;
  }
}

export async function serveSite(siteDir, {port = 0, pages = {}} = {}) {
  const root = path.resolve(siteDir);
  const server = http.createServer((request, response) => {
    const name = requestedName(request.url);
    if (name === null) {
      response.writeHead(400);
      response.end();
      return;
    }
    if (pages[name]) {
      response.writeHead(200, {'Content-Type': 'text/html'});
      response.end(pages[name]);
      return;
    }
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403);
      response.end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Vary': 'Accept-Encoding',
      };
      if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        headers['Content-Encoding'] = 'gzip';
        data = gzipped(file, data);
      }
      response.writeHead(200, headers);
      response.end(data);
    });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [siteDir, port = '8080'] = process.argv.slice(2);
  if (!siteDir || !fs.existsSync(path.join(siteDir, 'index.html'))) {
    console.error('usage: node scripts/serve-web.mjs SITE_DIR [PORT]');
    process.exit(2);
  }
  try {
    const {origin} = await serveSite(siteDir, {port: Number(port)});
    console.log(`Quarnel is served at ${origin}/ (Ctrl+C stops it)`);
  } catch (error) {
    if (error.code !== 'EADDRINUSE' && error.code !== 'EACCES') throw error;
    const why = error.code === 'EADDRINUSE' ? 'is in use' : 'is not open to this user';
    console.error(`Port ${port} of 127.0.0.1 ${why}: choose another with ` +
                  `QUARNEL_WEB_PORT, for example QUARNEL_WEB_PORT=8081 ./run.sh web`);
    process.exit(1);
  }
}
