// The web build in headless Chromium on a phone-sized page with touch: the
// road from the menu to a cleared level 1, the saves surviving a reload, the
// message box, and a start with no network once the service worker has the
// game. Screenshots go to tests/web/out/.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {serve} from './serve.mjs';
import {launch, launchProfile, phone, toPage, waitForGame, waitFrames} from './browser.mjs';

const site = process.env.TUVIS_WEB_SITE || fileURLToPath(new URL('../../build/web/site', import.meta.url));
const shots = fileURLToPath(new URL('./out/', import.meta.url));
mkdirSync(shots, {recursive: true});

// Where the game's buttons stand (logical pixels).
const PLAY = {x: 220, y: 344};
const EXIT = {x: 220, y: 684};
const FACT_CONTINUE = {x: 220, y: 660};
const FACT_UNLOCK_FRAMES = 51;

const inspect = (page) => page.evaluate(() => window.tuvis.inspect());
const readSave = (page, name) =>
  page.evaluate((n) => {
    try {
      return window.Module.FS.readFile('/save/' + n, {encoding: 'utf8'});
    } catch {
      return null;
    }
  }, name);
// Waits until every save is in IndexedDB.
const flushed = (page) =>
  page.waitForFunction(() => !window.tuvis.flushing() && window.tuvis.flushFailures === 0);

async function touch(page, p) {
  const at = await toPage(page, p.x, p.y);
  await page.touchscreen.tap(at.x, at.y);
}

async function waitForScreen(page, name) {
  await page.waitForFunction((n) => window.tuvis.inspect().screen === n, name, {timeout: 20000, polling: 50});
}

async function waitForKind(page, kind) {
  await page.waitForFunction(
    (k) => window.tuvis.inspect().entities.some((e) => e.kind === k && e.visible), kind, {timeout: 20000, polling: 50});
}

// Taps, one group at a time, a tile that touches a tile of its own kind,
// once the board has come to rest, until none is left or the level is won.
async function clearBoard(page) {
  const tiles = /^[A-Q]$/;
  for (let moves = 0; moves < 80; ++moves) {
    const seen = await inspect(page);
    if (seen.entities.some((e) => e.kind === 'continue_after_lvl') || seen.message !== null) return moves;
    await waitFrames(page, 3);
    const now = await inspect(page);
    const board = now.entities.filter((e) => tiles.test(e.kind));
    const still = board.every((e) => seen.entities.some((o) => o.kind === e.kind && o.x === e.x && o.y === e.y));
    if (!still) continue;
    const pair = board.find((e) => board.some((o) => o !== e && o.kind === e.kind && Math.abs(o.x - e.x) + Math.abs(o.y - e.y) === 60));
    if (!pair) {
      await waitFrames(page, 10);
      const last = await inspect(page);
      if (last.entities.some((e) => e.kind === 'continue_after_lvl') || last.message !== null) return moves;
      throw new Error(`no pair left on ${now.screen}: ${board.map((e) => `${e.kind}@${e.x},${e.y}`).join(' ')}`);
    }
    await touch(page, {x: pair.cx, y: pair.cy});
    await waitFrames(page, 2);
  }
  throw new Error('the board was not cleared in 80 taps');
}

describe('the web game on a phone', () => {
  let server;
  let browser;
  before(async () => {
    server = await serve(site);
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('fills the phone sharply, taps once per touch, plays to a cleared level 1 and keeps the save', async () => {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(server.url);
    await waitForGame(page);
    await waitForScreen(page, 'room_menu');

    // The backing store is the page's size in device pixels.
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return {w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, dpr: devicePixelRatio};
    });
    assert.equal(canvas.dpr, 3);
    assert.deepEqual([canvas.w, canvas.h], [canvas.cssW * 3, canvas.cssH * 3]);
    assert.deepEqual([canvas.cssW, canvas.cssH], [phone.viewport.width, phone.viewport.height]);
    await waitFrames(page, 20);
    await page.screenshot({path: shots + 'menu.png'});

    // Sound starts with the first tap. (Playwright's own calls into the page
    // count as a touch, so the browser's hold on sound is put back by hand.)
    assert.equal(await page.evaluate(async () => {
      const ctx = window.Module.SDL2.audioContext;
      await ctx.suspend();
      return ctx.state;
    }), 'suspended');

    // One touch is one tap, in logical coordinates, even with the mouse echo.
    await touch(page, PLAY);
    await waitFrames(page, 3);
    const tapped = await page.evaluate(() => ({taps: window.tuvis.taps, at: window.tuvis.lastTap}));
    assert.equal(tapped.taps, 1);
    assert.ok(Math.abs(tapped.at.x - PLAY.x) < 1 && Math.abs(tapped.at.y - PLAY.y) < 1, JSON.stringify(tapped.at));
    await page.waitForFunction(() => window.Module.SDL2.audioContext.state === 'running');

    // The fact screen with its banner; continue takes taps from frame 51.
    await waitForScreen(page, 'room_fact');
    await waitForKind(page, 'ad_close');
    await waitFrames(page, FACT_UNLOCK_FRAMES + 5);
    await page.screenshot({path: shots + 'fact.png'});
    await touch(page, FACT_CONTINUE);
    await waitForScreen(page, 'room_game_level_1');
    await waitFrames(page, 20);
    await page.screenshot({path: shots + 'level1.png'});

    assert.ok((await clearBoard(page)) > 0);
    await waitForKind(page, 'continue_after_lvl');
    await waitFrames(page, 5);
    await page.screenshot({path: shots + 'level1-cleared.png'});
    const next = (await inspect(page)).entities.find((e) => e.kind === 'continue_after_lvl');
    await touch(page, {x: next.cx, y: next.cy});
    await page.waitForFunction(() => window.Module.FS.analyzePath('/save/hilvl.xyz').exists, null, {polling: 1});
    // The tab is closed as soon as the game has written the file.
    await page.close();

    // A new page loads the saves before the menu.
    const again = await context.newPage();
    again.on('pageerror', (e) => errors.push(e.message));
    await again.goto(server.url);
    await waitForGame(again);
    assert.equal(await again.evaluate(() => window.tuvis.savesLoaded), true);
    assert.equal(await readSave(again, 'hilvl.xyz'), '1');
    assert.ok(await readSave(again, 'qpnachv.zrt'), 'the achievements file survives too');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a mouse click is one tap at the same logical point', async () => {
    const context = await browser.newContext({viewport: {width: 1280, height: 720}});
    const page = await context.newPage();
    await page.goto(server.url);
    await waitForGame(page);
    const at = await toPage(page, PLAY.x, PLAY.y);
    await page.mouse.click(at.x, at.y);
    await waitFrames(page, 3);
    const tapped = await page.evaluate(() => ({taps: window.tuvis.taps, at: window.tuvis.lastTap}));
    assert.equal(tapped.taps, 1);
    assert.ok(Math.abs(tapped.at.x - PLAY.x) < 1 && Math.abs(tapped.at.y - PLAY.y) < 1, JSON.stringify(tapped.at));
    await waitForScreen(page, 'room_fact');
    await page.screenshot({path: shots + 'desktop-fact.png'});
    await context.close();
  });

  test('Exit ends the game in the page and offers to play again', async () => {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(server.url);
    await waitForGame(page);
    await waitForScreen(page, 'room_menu');
    await touch(page, EXIT);
    // The page stays, silent, with the game stopped.
    await page.waitForFunction(() => window.tuvis.quit === true && window.Module.SDL2.audioContext.state === 'suspended');
    const frame = (await inspect(page)).frame;
    await page.waitForTimeout(300);
    assert.equal((await inspect(page)).frame, frame);
    await page.getByRole('button', {name: 'Play again'}).click();
    await waitForGame(page);
    await waitForScreen(page, 'room_menu');
    await context.close();
  });

  test('on a desktop the keys reach the game: arrows move the ring, Return taps', async () => {
    const context = await browser.newContext({viewport: {width: 440, height: 800}});
    const page = await context.newPage();
    await page.goto(server.url);
    await waitForGame(page);
    await waitForScreen(page, 'room_menu');
    await waitFrames(page, 20);
    // The first key shows the ring on Play; Down moves it to Go to Level.
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await waitFrames(page, 2);
    await page.screenshot({path: shots + 'menu-keys.png'});
    await page.keyboard.press('Enter');
    await waitForScreen(page, 'room_levelselect');
    await context.close();
  });

  test('an achievement opens the game\'s message box, which holds the game until OK', async () => {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(server.url);
    await waitForGame(page);
    // 4999 tiles saved so far: the next level clear passes 5000.
    const slots = Array.from({length: 21}, (_, i) => (i === 13 ? 4999 : i >= 6 && i <= 8 ? 1 : 0));
    await page.evaluate((text) => {
      window.Module.FS.writeFile('/save/qpnachv.zrt', text);
      window.Module.tuvisFlushSaves();
    }, slots.join('\n') + '\n');
    await flushed(page);
    await page.reload();
    await waitForGame(page);
    await waitForScreen(page, 'room_menu');
    await touch(page, PLAY);
    await waitForScreen(page, 'room_fact');
    await waitFrames(page, FACT_UNLOCK_FRAMES + 5);
    await touch(page, FACT_CONTINUE);
    await waitForScreen(page, 'room_game_level_1');
    await clearBoard(page);
    await page.waitForFunction(() => window.tuvis.inspect().message !== null, null, {timeout: 20000});
    const held = await inspect(page);
    assert.equal(held.message, 'Achievement Earned: 5000 TuVi\'s Saved!');
    // The achievements are saved before the box is closed.
    assert.match(await readSave(page, 'qpnachv.zrt'), /^(?:\d+\n){13}5101\n/);
    await page.waitForTimeout(500);
    assert.equal((await inspect(page)).frame, held.frame, 'no game frame runs while the box is up');
    await page.screenshot({path: shots + 'message-box.png'});

    // Taps beside OK do nothing; OK closes it and the game runs on.
    await touch(page, {x: 220, y: 120});
    await page.waitForTimeout(200);
    assert.notEqual((await inspect(page)).message, null);
    await touch(page, {x: 220, y: 500});  // OK, on the panel's card
    await page.waitForFunction(() => window.tuvis.inspect().message === null);
    await waitFrames(page, 5);
    assert.ok((await inspect(page)).entities.some((e) => e.kind === 'continue_after_lvl'));
    await context.close();
  });

  test('after the first visit the game starts with no network', async () => {
    const profile = mkdtempSync(join(tmpdir(), 'tuvis-web-'));
    const context = await launchProfile(profile, phone);
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(server.url);
    await waitForGame(page);
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    // Installable: the manifest and the worker pass the browser's own checks.
    const cdp = await context.newCDPSession(page);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await (await page.request.get(server.url + 'manifest.webmanifest')).json();
    assert.equal(manifest.name, 'Save the Tuvis');
    assert.equal(manifest.orientation, 'portrait');

    await server.close();
    await page.reload();
    await waitForGame(page);
    await waitForScreen(page, 'room_menu');
    await page.screenshot({path: shots + 'offline.png'});
    await context.close();
    rmSync(profile, {recursive: true, force: true});
    server = await serve(site);
  });
});
