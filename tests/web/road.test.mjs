// The road a player takes on a first visit, in each engine a phone runs:
// menu, a fact, level 1 cleared, a reload that keeps the save, and a start
// with no network. TUVIS_ENGINES=chromium,firefox picks some.
import {mkdirSync} from 'node:fs';
import {fileURLToPath} from 'node:url';
import {serve} from './serve.mjs';
import {engines} from './engines.mjs';
import {road, timedTest} from './play.mjs';

const site = process.env.TUVIS_WEB_SITE || fileURLToPath(new URL('../../build/web/site', import.meta.url));
const shots = fileURLToPath(new URL('./out/', import.meta.url));
mkdirSync(shots, {recursive: true});
const chosen = (process.env.TUVIS_ENGINES || Object.keys(engines).join(',')).split(',');

for (const name of chosen) {
  // A cold browser's start counts as a load.
  timedTest(`the road in ${name}: menu, fact, level 1 cleared, reload keeps the save, offline reload`,
    {loads: 4, frames: 600}, async () => {
    const server = await serve(site);
    const d = await engines[name]();
    try {
      await road(d, server.url, {stopServer: () => server.close(), shots: `${shots}${name}-`});
    } finally {
      await d.close();
      await server.close();
    }
  });
}
