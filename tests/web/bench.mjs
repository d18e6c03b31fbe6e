// The web build's size on the wire and its time to first frame in headless
// Chromium, on a phone-sized page: cold loads (empty cache, no service
// worker) and loads from the service worker's cache.
//   node bench.mjs [site dir] [runs]
import {fileURLToPath} from 'node:url';
import {serve} from './serve.mjs';
import {launch, phone, waitForGame} from './browser.mjs';

const site = process.argv[2] || fileURLToPath(new URL('../../build/web/site', import.meta.url));
const runs = Number(process.argv[3] || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;

const browser = await launch();
try {
  for (const gzip of [false, true]) {
    const server = await serve(site, {gzip});
    const times = [];
    const marks = [];
    let bytes = 0;
    let files = [];
    for (let i = 0; i < runs; ++i) {
      const context = await browser.newContext({...phone, serviceWorkers: 'block'});
      const page = await context.newPage();
      server.stats.bytes = 0;
      server.stats.requests.length = 0;
      await page.goto(server.url);
      await waitForGame(page);
      const t = await page.evaluate(() => ({first: window.tuvis.firstFrameMs, marks: window.tuvis.marks}));
      times.push(t.first);
      marks.push(t.marks);
      bytes = server.stats.bytes;
      files = server.stats.requests.map((r) => `${r.path} ${kb(r.bytes)}`);
      await context.close();
    }
    const m = marks[times.indexOf(median(times))];
    console.log(`cold load, ${gzip ? 'gzip' : 'uncompressed'}: ${kb(bytes)} (${bytes} bytes) in ${files.length} requests: ${files.join(', ')}`);
    console.log(`  first frame: median ${median(times).toFixed(0)} ms of ${runs} (min ${Math.min(...times).toFixed(0)}, max ${Math.max(...times).toFixed(0)});` +
      ` in the median run: main at ${m.main.toFixed(0)} ms, game loaded and launched at ${m.launched.toFixed(0)} ms`);
    await server.close();
  }

  // Second visits: the service worker serves everything.
  const server = await serve(site);
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(server.url);
  await waitForGame(page);
  await page.evaluate(async () => { await navigator.serviceWorker.ready; });
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const times = [];
  let bytes = 0;
  for (let i = 0; i < runs; ++i) {
    server.stats.bytes = 0;
    await page.reload();
    await waitForGame(page);
    times.push(await page.evaluate(() => window.tuvis.firstFrameMs));
    bytes = server.stats.bytes;
  }
  console.log(`from the service worker: first frame median ${median(times).toFixed(0)} ms of ${runs}; ${bytes} bytes from the network`);
  await context.close();
  await server.close();
} finally {
  await browser.close();
}
