// A static server for the built site on 127.0.0.1, counting the bytes it
// sends. With gzip on, it compresses as a web host would. setRoot() puts
// another build behind the same address, as a deploy does; hold(path) keeps
// a file's answer back until release(path) (a slow link, in the order the
// test wants), and replace(path, bytes) serves other bytes for a file.
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize} from 'node:path';
import {gzipSync} from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.gz': 'application/gzip',
  '.pack': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};
// What a host would compress (it leaves packed and gzipped files alone).
const compressible = new Set(['.html', '.js', '.wasm', '.webmanifest', '.svg', '.pack']);

export async function serve(root, {gzip = false, port = 0} = {}) {
  const stats = {bytes: 0, requests: []};
  let base = root;
  const zipped = new Map();  // a host compresses each file once, not per request
  const held = new Map();    // path -> {promise, release, asked}
  const replaced = new Map();
  const server = createServer(async (req, res) => {
    let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const wait = held.get(path);
    if (wait) {
      wait.asked++;
      await wait.promise;
    }
    const file = normalize(join(base, path));
    if (!file.startsWith(normalize(base))) {
      res.writeHead(403).end();
      return;
    }
    let body;
    try {
      body = replaced.get(path) || (await readFile(file));
    } catch {
      res.writeHead(404).end();
      return;
    }
    const headers = {'content-type': types[extname(file)] || 'application/octet-stream', 'cache-control': 'no-cache'};
    if (gzip && compressible.has(extname(file)) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      const key = file + ':' + body.length;
      if (!zipped.has(key)) zipped.set(key, gzipSync(body, {level: 9}));
      body = zipped.get(key);
      headers['content-encoding'] = 'gzip';
    }
    headers['content-length'] = body.length;
    stats.bytes += body.length;
    stats.requests.push({path, bytes: body.length});
    res.writeHead(200, headers).end(body);
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const close = () => new Promise((resolve) => {
    server.closeAllConnections();
    server.close(resolve);
  });
  const reset = () => {
    stats.bytes = 0;
    stats.requests.length = 0;
  };
  const hold = (path) => {
    let release;
    const promise = new Promise((r) => { release = r; });
    held.set(path, {promise, release, asked: 0});
  };
  const release = (path) => {
    held.get(path)?.release();
    held.delete(path);
  };
  const asked = (path) => held.get(path)?.asked ?? 0;
  const replace = (path, bytes) => replaced.set(path, bytes);
  return {url, stats, close, reset, setRoot: (dir) => { base = dir; }, hold, release, asked, replace};
}
