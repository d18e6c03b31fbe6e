// The art in the browser: the page draws the SVGs itself, a frame shows
// only once all of its pictures are there, and the art of later screens
// comes after the first frame. The menu is compared with the desktop
// game's golden picture of it; diff images go to tests/web/out/.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';
import {serve} from './serve.mjs';
import {driver, openSite} from './browser.mjs';
import {FACT_CONTINUE, FACT_UNLOCK_FRAMES, PLAY, inspect, tap, until, waitForGame, waitForKind, waitForScreen,
  waitFrames} from './play.mjs';

const site = process.env.TUVIS_WEB_SITE || fileURLToPath(new URL('../../build/web/site', import.meta.url));
const golden = (name) => fileURLToPath(new URL(`../golden/${name}.png`, import.meta.url));
const out = fileURLToPath(new URL('./out/', import.meta.url));
mkdirSync(out, {recursive: true});

// The desktop's golden pictures are one pixel per logical pixel, so is
// this page. The golden menu is its 40th frame.
const ONE_TO_ONE = {viewport: {width: 440, height: 800}, deviceScaleFactor: 1};
const MENU_FRAME = 40;

// How far two pictures of the same size differ, in squares of CELL pixels:
// the worst square's mean difference (largest channel, 0..255). The
// browser and the desktop smooth edges differently, which moves a square's
// mean a little; a picture left out or drawn wrong moves its squares a lot.
const CELL = 8;
const WORST_CELL = 30;
async function difference(page, a, b, diffPath) {
  const got = await page.evaluate(async ({a, b, cell}) => {
    const load = (src) => new Promise((ok, fail) => {
      const img = new Image();
      img.onload = () => ok(img);
      img.onerror = fail;
      img.src = 'data:image/png;base64,' + src;
    });
    const [x, y] = await Promise.all([load(a), load(b)]);
    if (x.width !== y.width || x.height !== y.height) return {size: [x.width, x.height, y.width, y.height]};
    const w = x.width, h = x.height;
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const ctx = c.getContext('2d');
      ctx.drawImage(img, 0, 0);
      return ctx.getImageData(0, 0, w, h).data;
    };
    const p = pixels(x), q = pixels(y);
    const diff = new ImageData(w, h);
    const cols = Math.ceil(w / cell), rows = Math.ceil(h / cell);
    const sums = new Float64Array(cols * rows), counts = new Float64Array(cols * rows);
    for (let i = 0; i < w * h; ++i) {
      const d = Math.max(Math.abs(p[i * 4] - q[i * 4]), Math.abs(p[i * 4 + 1] - q[i * 4 + 1]), Math.abs(p[i * 4 + 2] - q[i * 4 + 2]));
      const k = Math.floor(Math.floor(i / w) / cell) * cols + Math.floor((i % w) / cell);
      sums[k] += d;
      counts[k] += 1;
      diff.data.set([d, d, d, 255], i * 4);
    }
    let worst = 0, at = 0;
    for (let k = 0; k < sums.length; ++k) {
      const m = sums[k] / counts[k];
      if (m > worst) { worst = m; at = k; }
    }
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    c.getContext('2d').putImageData(diff, 0, 0);
    return {worst, x: (at % cols) * cell, y: Math.floor(at / cols) * cell, diff: c.toDataURL('image/png').slice(22)};
  }, {a: a.toString('base64'), b: b.toString('base64'), cell: CELL});
  assert.ok(!got.size, `sizes differ: ${got.size}`);
  writeFileSync(diffPath, Buffer.from(got.diff, 'base64'));
  return got;
}

// The menu's frame MENU_FRAME, as the page shows it.
async function menuShot(browser, url) {
  const context = await browser.newContext({...ONE_TO_ONE, serviceWorkers: 'block'});
  await context.addInitScript((n) => { window.tuvisHoldAt = n; }, MENU_FRAME);
  const page = await context.newPage();
  const d = driver(page);
  await page.goto(url);
  await waitForGame(d);
  await until(d, (n) => window.tuvis.shown.frame === n && window.tuvis.shown.screen === 'room_menu', MENU_FRAME,
    {what: `frame ${MENU_FRAME} of the menu on the canvas`});
  const shot = await page.locator('#canvas').screenshot();
  const seen = await page.evaluate(() => ({missing: window.tuvis.missingArt, artLoaded: window.tuvis.artLoaded}));
  return {context, page, shot, seen};
}

const ART = '/art.pack.gz';  // the art of the screens after the menu

// The first pack with one picture made empty: b"TUVP", the length of the
// JSON list of [path, size], the list, the files (tools/web/pack-assets).
function packWithout(picture) {
  const bytes = readFileSync(`${site}/assets.pack`);
  const n = bytes.readUInt32LE(4);
  const list = JSON.parse(bytes.subarray(8, 8 + n).toString());
  let at = 8 + n;
  const files = list.map(([path, size]) => {
    const data = bytes.subarray(at, at + size);
    at += size;
    return [path, path === picture ? Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" width="1" height="1"/>') : data];
  });
  assert.ok(files.some(([path]) => path === picture), `${picture} is not in the first pack`);
  const index = Buffer.from(JSON.stringify(files.map(([path, data]) => [path, data.length])));
  const head = Buffer.alloc(8);
  head.write('TUVP');
  head.writeUInt32LE(index.length, 4);
  return Buffer.concat([head, index, ...files.map(([, data]) => data)]);
}

describe('the art in the browser', () => {
  let server;
  let browser;
  let close;
  before(async () => ({server, browser, close} = await openSite(site)));
  after(() => close?.());

  test('the menu, with the later art held back, looks like the desktop menu; the comparison sees a picture left out', async () => {
    server.hold(ART);
    const menu = await menuShot(browser, server.url);
    assert.equal(server.asked(ART), 1, 'the later art was asked for once the menu showed');
    assert.deepEqual(menu.seen, {missing: 0, artLoaded: false});
    server.release(ART);
    const same = await difference(menu.page, menu.shot, readFileSync(golden('menu')), out + 'menu-diff.png');
    console.log(`menu: worst square ${same.worst.toFixed(1)} at ${same.x},${same.y}`);
    await menu.context.close();
    assert.ok(same.worst < WORST_CELL, `the menu differs from the desktop's at ${same.x},${same.y} (${same.worst.toFixed(1)})`);

    // The sound button, the smallest picture on the menu, drawn empty.
    const pack = packWithout('/assets/sprites/spr_btn_sound/0.svg');
    const other = await serve(site);
    other.replace('/assets.pack', pack);
    other.replace('/assets.pack.gz', gzipSync(pack));
    try {
      const broken = await menuShot(browser, other.url);
      const off = await difference(broken.page, broken.shot, readFileSync(golden('menu')), out + 'menu-without-sound-diff.png');
      console.log(`menu without the sound button: worst square ${off.worst.toFixed(1)} at ${off.x},${off.y}`);
      await broken.context.close();
      assert.ok(off.worst >= WORST_CELL, `a menu without its sound button passed (${off.worst.toFixed(1)})`);
      assert.ok(off.x >= 372 && off.y >= 728, `the worst square ${off.x},${off.y} is not the sound button's`);
    } finally {
      await other.close();
    }
  });

  test('Play tapped before the later art came: the canvas keeps the menu until the art is there, then the fact and level 1 show whole', async () => {
    server.hold(ART);
    const context = await browser.newContext({...ONE_TO_ONE, serviceWorkers: 'block'});
    const page = await context.newPage();
    const d = driver(page, {touch: false});
    try {
      await page.goto(server.url);
      await waitForGame(d);
      await waitForScreen(d, 'room_menu');
      await tap(d, PLAY);
      // The game goes on to the fact screen; the canvas still shows the
      // menu, and after a moment a small bar says it is loading: the
      // loading note never comes back over a drawn frame.
      await page.evaluate(() => {
        window.noteShown = 0;
        new MutationObserver(() => {
          if (!document.getElementById('note').classList.contains('hidden')) window.noteShown++;
        }).observe(document.getElementById('note'), {attributes: true});
      });
      await waitForScreen(d, 'room_fact');
      await waitFrames(d, 10);
      assert.equal(await page.evaluate(() => window.tuvis.shown.screen), 'room_menu');
      await until(d, () => !document.getElementById('loading').classList.contains('hidden'), null,
        {what: 'the loading bar'});
      assert.equal(server.asked(ART), 1);

      server.release(ART);
      await until(d, () => window.tuvis.shown.screen === 'room_fact', null, {what: 'the fact on the canvas'});
      assert.ok(await page.evaluate(() => document.getElementById('loading').classList.contains('hidden')));
      await waitForKind(d, 'ad_close');
      await waitFrames(d, FACT_UNLOCK_FRAMES + 5);
      await page.screenshot({path: out + 'fact-after-art.png'});
      await tap(d, FACT_CONTINUE);
      await until(d, () => window.tuvis.shown.screen === 'room_game_level_1', null, {what: 'level 1 on the canvas'});
      await waitFrames(d, 40);
      await page.screenshot({path: out + 'level1-after-art.png'});
      assert.equal(await page.evaluate(() => window.tuvis.missingArt), 0, 'a picture was drawn before it was there');
      assert.equal(await page.evaluate(() => window.noteShown), 0, 'the loading note came back over the game');
      assert.ok((await inspect(d)).entities.some((e) => /^[A-Q]$/.test(e.kind)));
    } finally {
      server.release(ART);
      await context.close();
    }
  });
});
