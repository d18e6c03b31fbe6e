// The web build's size on the wire and its time to first frame in headless
// Chromium, on a phone-sized page: cold loads (empty cache, no service
// worker) from a host that sends files as they are and from one that
// gzips, the same on a slow 4G link with a 4x slower CPU, what a first
// visit costs with the worker, and starts from the worker's cache.
//   node bench.mjs [site dir] [runs]
import {fileURLToPath} from 'node:url';
import {serve} from './serve.mjs';
import {driver, launch, phone} from './browser.mjs';
import {until, waitForGame} from './play.mjs';

const site = process.argv[2] || fileURLToPath(new URL('../../build/web/site', import.meta.url));
const runs = Number(process.argv[3] || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;
// Chromium's own "Slow 4G" preset: 1.6 Mbit/s down, 750 kbit/s up (each
// less a tenth), 150 ms round trip times 3.75.
const SLOW_4G = {offline: false, latency: 150 * 3.75, downloadThroughput: 1.6e6 / 8 * 0.9, uploadThroughput: 750e3 / 8 * 0.9};

const browser = await launch();

// One cold load; the bytes are everything it fetched, music included.
async function coldLoad(server, {slow = false} = {}) {
  const context = await browser.newContext({...phone, serviceWorkers: 'block'});
  const page = await context.newPage();
  if (slow) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', SLOW_4G);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
  }
  const d = driver(page);
  server.reset();
  await page.goto(server.url);
  await waitForGame(d, 120000);
  const t = await page.evaluate(() => ({first: performance.getEntriesByName('tuvis-first-frame')[0]?.startTime ?? window.tuvis.firstFrameMs, marks: window.tuvis.marks}));
  await until(d, () => window.tuvis.musicLoaded === true, null, {timeout: 120000, what: 'the music'});
  const bytes = server.stats.bytes;
  const files = server.stats.requests.map((r) => `${r.path} ${kb(r.bytes)}`);
  await context.close();
  return {...t, bytes, files};
}

function report(label, loads) {
  const times = loads.map((l) => l.first);
  const m = loads[times.indexOf(median(times))];
  console.log(`${label}: ${mb(m.bytes)} (${m.bytes} bytes) in ${m.files.length} requests: ${m.files.join(', ')}`);
  console.log(`  first frame: median ${median(times).toFixed(0)} ms of ${loads.length} ` +
    `(min ${Math.min(...times).toFixed(0)}, max ${Math.max(...times).toFixed(0)}); in the median run: ` +
    `saves read at ${m.marks.saves.toFixed(0)} ms, main at ${m.marks.main.toFixed(0)} ms, launched at ${m.marks.launched.toFixed(0)} ms`);
  return m.bytes;
}

try {
  let oneLoad = 0;
  for (const gzip of [false, true]) {
    const server = await serve(site, {gzip});
    const loads = [];
    for (let i = 0; i < runs; ++i) loads.push(await coldLoad(server));
    const bytes = report(`cold load, ${gzip ? 'gzip' : 'plain'}`, loads);
    if (!gzip) oneLoad = bytes;
    await server.close();
  }

  {
    const server = await serve(site, {gzip: true});
    const loads = [];
    const slowRuns = Math.max(1, Math.min(runs, 3));
    for (let i = 0; i < slowRuns; ++i) loads.push(await coldLoad(server, {slow: true}));
    report('cold load, gzip, slow 4G and 4x slower CPU', loads);
    await server.close();
  }

  // A first visit with the worker: the page's load and what the worker keeps.
  const server = await serve(site);
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const d = driver(page);
  server.reset();
  await page.goto(server.url);
  await waitForGame(d);
  await until(d, () => window.tuvis.musicLoaded === true && navigator.serviceWorker.controller !== null, null,
    {what: 'the worker in control'});
  const visit = server.stats.bytes;
  console.log(`first visit with the worker, plain: ${mb(visit)} (${visit} bytes), ${(visit / oneLoad).toFixed(3)} x one load`);

  // Later visits: the worker serves everything.
  const times = [];
  let bytes = 0;
  for (let i = 0; i < runs; ++i) {
    server.reset();
    await page.reload();
    await waitForGame(d);
    times.push(await page.evaluate(() => performance.getEntriesByName('tuvis-first-frame')[0].startTime));
    bytes = server.stats.bytes;
  }
  console.log(`from the service worker: first frame median ${median(times).toFixed(0)} ms of ${runs}; ${bytes} bytes from the network`);
  await context.close();
  await server.close();
} finally {
  await browser.close();
}
