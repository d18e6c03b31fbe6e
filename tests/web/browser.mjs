// Debian's chromium through playwright-core, and the game's page in it.
import {accessSync, constants} from 'node:fs';
import {delimiter, join} from 'node:path';
import {chromium} from 'playwright-core';

export const LOGICAL_W = 440;
export const LOGICAL_H = 800;

export function findChromium() {
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(dir, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

// WebGL in a headless browser needs the software GL; sound waits for a
// tap, as on a phone.
const options = () => ({
  executablePath: findChromium(),
  headless: true,
  args: ['--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
});

export const launch = () => chromium.launch(options());

// A browser with a profile of its own, not an incognito one: only such a
// browser can install a web app.
export const launchProfile = (dir, contextOptions) =>
  chromium.launchPersistentContext(dir, {...options(), ...contextOptions});

// A phone held upright: 390 x 844 CSS pixels at three device pixels each.
export const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// Where a logical screen point lies on the page: the screen is letterboxed
// at the largest scale that fits.
export async function toPage(page, x, y) {
  const {width, height} = await page.evaluate(() => ({width: innerWidth, height: innerHeight}));
  const s = Math.min(width / LOGICAL_W, height / LOGICAL_H);
  return {x: (width - LOGICAL_W * s) / 2 + x * s, y: (height - LOGICAL_H * s) / 2 + y * s};
}

export async function waitForGame(page, timeout = 30000) {
  await page.waitForFunction(() => window.tuvis && (window.tuvis.firstFrameMs !== null || window.tuvis.failed), null, {timeout});
  const failed = await page.evaluate(() => window.tuvis.failed);
  if (failed) throw new Error(`the game did not start: ${failed}`);
}

// The game's frame counter (one a thirtieth of a second while it runs).
export const frame = (page) => page.evaluate(() => window.tuvis.frame);

// Waits n game frames, or less if a message box comes up: it holds them.
export async function waitFrames(page, n) {
  const start = await frame(page);
  await page.waitForFunction(
    (target) => window.tuvis.frame >= target || window.tuvis.inspect().message !== null, start + n,
    {timeout: 30000, polling: 20});
}
