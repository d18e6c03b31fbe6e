// What the page costs while the player looks at it: the CPU time of the
// page's renderers, the GPU process and the audio service over a stretch of seconds, from Chromium's own
// process figures (SystemInfo.getProcessInfo), in percent of one core.
// Two scenes: level 1 with nothing moving, and the menu, whose art moves.
// Each site gets a browser of its own per scene, the sites taking turns,
// so two builds measured in one run see the same machine.
//   node rest.mjs [site dir ...] [--seconds 10] [--rounds 3]
import {fileURLToPath} from 'node:url';
import {serve} from './serve.mjs';
import {driver, launch, phone} from './browser.mjs';
import {playToLevel1, tap, waitForGame, waitForScreen} from './play.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  if (at < 0) return fallback;
  const value = Number(args[at + 1]);
  args.splice(at, 2);
  return value;
};
const seconds = option('--seconds', 10);
const rounds = option('--rounds', 3);
const sites = args.length ? args : [fileURLToPath(new URL('../../build/web/site', import.meta.url))];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// CPU seconds so far of each kind of process the page runs in.
async function cpuTimes(cdp) {
  const {processInfo} = await cdp.send('SystemInfo.getProcessInfo');
  const out = {renderer: 0, gpu: 0, audio: 0};
  for (const p of processInfo) {
    const type = p.type.toLowerCase();
    const kind = type === 'renderer' ? 'renderer' : type === 'gpu' ? 'gpu' : /audioservice/.test(type) ? 'audio' : null;
    if (kind) out[kind] += p.cpuTime;
  }
  return out;
}

// One scene in a fresh browser: the page brought to it, left alone a
// moment to settle, then measured with nothing asked of it.
async function measure(site, scene) {
  const server = await serve(site, {gzip: true});
  const browser = await launch();
  try {
    const context = await browser.newContext({...phone, serviceWorkers: 'block'});
    const page = await context.newPage();
    const d = driver(page);
    await page.goto(server.url);
    await waitForGame(d, 60000);
    await waitForScreen(d, 'room_menu');
    if (scene === 'level 1') await playToLevel1(d);
    else await tap(d, {x: 24, y: 24});  // on no button: the sound starts, as after a player's first touch
    if (process.env.TUVIS_REST_SILENT) await page.evaluate(() => window.tuvis.sound.ctx?.suspend());
    const cdp = await browser.newBrowserCDPSession();
    await sleep(3000);
    const before = await cpuTimes(cdp);
    const t0 = performance.now();
    await sleep(seconds * 1000);
    const after = await cpuTimes(cdp);
    const wall = (performance.now() - t0) / 1000;
    const shown = await page.evaluate(() => window.tuvis.inspect().screen);
    const pct = (k) => (100 * (after[k] - before[k])) / wall;
    return {screen: shown, renderer: pct('renderer'), gpu: pct('gpu'), audio: pct('audio')};
  } finally {
    await browser.close();
    await server.close();
  }
}

const results = new Map();  // "site|scene" -> [runs]
for (let round = 0; round < rounds; ++round) {
  for (const scene of ['level 1', 'menu']) {
    for (const site of sites) {
      const r = await measure(site, scene);
      const key = `${site}|${scene}`;
      if (!results.has(key)) results.set(key, []);
      results.get(key).push(r);
    }
  }
}

const f = (x) => x.toFixed(2).padStart(6);
console.log(`% of one core over ${seconds} s, median of ${rounds} (renderer, GPU, audio service; total)`);
for (const scene of ['level 1', 'menu']) {
  for (const site of sites) {
    const runs = results.get(`${site}|${scene}`);
    const totals = runs.map((r) => r.renderer + r.gpu + r.audio);
    const m = runs[totals.indexOf(median(totals))];
    console.log(`${scene.padEnd(8)} ${f(m.renderer)} ${f(m.gpu)} ${f(m.audio)}  total ${f(median(totals))}` +
      `  (all: ${totals.map((t) => t.toFixed(2)).join(' ')})  ${m.screen}  ${site}`);
  }
}
