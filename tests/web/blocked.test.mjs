// A player who lets no site keep data, in the engines whose settings say so
// (Chromium's "Don't allow sites to save data", Firefox's block of all
// cookies): every storage and lock the page asks for is refused, and the
// game still starts, says that progress can't be saved, and plays.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {fileURLToPath} from 'node:url';
import {serve} from './serve.mjs';
import {engines} from './engines.mjs';
import {PLAY, tap, timedTest, until, waitForGame, waitForScreen} from './play.mjs';

const site = process.env.TUVIS_WEB_SITE || fileURLToPath(new URL('../../build/web/site', import.meta.url));
const shots = fileURLToPath(new URL('./out/', import.meta.url));
mkdirSync(shots, {recursive: true});

for (const name of ['chromium', 'firefox']) {
  timedTest(`site data blocked in ${name}: the game starts, says it can't save, and plays`, {loads: 2, frames: 60},
    async () => {
      const server = await serve(site);
      const d = await engines[name]({blockSiteData: true});
      try {
        await d.goto(server.url);
        await waitForGame(d);
        const text = await until(d, () => !document.getElementById('unsaved').classList.contains('hidden') &&
          document.querySelector('#unsaved span').textContent, null, {what: 'the notice'});
        assert.match(text, /progress can.t be saved/);
        assert.equal(await d.evaluate(() => window.tuvis.savesLoaded), false);
        await waitForScreen(d, 'room_menu');
        await tap(d, PLAY);
        await waitForScreen(d, 'room_fact');
        await d.screenshot(`${shots}${name}-blocked.png`);
      } finally {
        await d.close();
        await server.close();
      }
    });
}
