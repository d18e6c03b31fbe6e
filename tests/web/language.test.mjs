// The game in Spanish on a phone, in each engine a phone runs: asked for by
// ?lang=es, and in Chromium by the browser's own language; the fact screen
// and its Sources & help panel say every word in Spanish.
// TUVIS_ENGINES=chromium,firefox picks some.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {serve} from './serve.mjs';
import {engines} from './engines.mjs';
import {launchProfile, phone, driver} from './browser.mjs';
import {PLAY, inspect, tap, waitForGame, waitForKind, waitForScreen, waitFrames} from './play.mjs';

const site = process.env.TUVIS_WEB_SITE || fileURLToPath(new URL('../../build/web/site', import.meta.url));
const shots = fileURLToPath(new URL('./out/', import.meta.url));
mkdirSync(shots, {recursive: true});
const chosen = (process.env.TUVIS_ENGINES || Object.keys(engines).join(',')).split(',');
const HELP = {x: 220, y: 494};

// From the menu to the fact screen and its panel, in Spanish.
async function spanishFacts(d, url, shot) {
  await d.goto(url);
  await waitForGame(d);
  assert.equal((await inspect(d)).language, 'es');
  await waitForScreen(d, 'room_menu');
  await waitFrames(d, 5);
  await tap(d, PLAY);
  await waitForScreen(d, 'room_fact');
  await waitFrames(d, 5);
  let seen = await inspect(d);
  assert.ok(seen.texts.includes('DATO:'), JSON.stringify(seen.texts));
  assert.ok(seen.texts.some((t) => t.startsWith('Fuente: ')), JSON.stringify(seen.texts));
  assert.ok(seen.texts.includes('Fuentes y ayuda'));
  assert.ok(!seen.texts.includes('FACT:') && !seen.texts.includes('Sources & help'));
  if (shot) await d.screenshot(`${shot}es-fact.png`);
  await tap(d, HELP);
  await waitForKind(d, 'helppanel');
  await waitFrames(d, 3);
  seen = await inspect(d);
  assert.ok(seen.texts.includes('¿Has notado un cambio?'), JSON.stringify(seen.texts));
  assert.ok(seen.texts.includes('Cerrar'));
  if (shot) await d.screenshot(`${shot}es-help.png`);
}

for (const name of chosen) {
  test(`Spanish in ${name}: the fact screen and its help panel`, async () => {
    const server = await serve(site);
    const d = await engines[name]();
    try {
      await spanishFacts(d, `${server.url}?lang=es`, `${shots}${name}-`);
    } finally {
      await d.close();
      await server.close();
    }
  });
}

test('a browser set to Spanish gets the Spanish game with no ?lang', async () => {
  const server = await serve(site);
  const profile = mkdtempSync(join(tmpdir(), 'tuvis-es-'));
  const context = await launchProfile(profile, {...phone, locale: 'es-ES'});
  try {
    const page = context.pages()[0] || (await context.newPage());
    await spanishFacts(driver(page), server.url, null);
  } finally {
    await context.close();
    rmSync(profile, {recursive: true, force: true});
    await server.close();
  }
});
