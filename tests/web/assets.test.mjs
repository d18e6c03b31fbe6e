// The web build's check of the assets it packs: the page's own loading
// (build/web/tools/tuvis-check-assets.js) on the files as packed, and every
// sound decoded. Assets the page would refuse stop the build with the
// page's own words, and no pack is written.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {cpSync, existsSync, mkdtempSync, readFileSync, rmSync, unlinkSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';

const root = fileURLToPath(new URL('../../', import.meta.url));
const tool = process.env.TUVIS_CHECK_ASSETS || join(root, 'build/web/tools/tuvis-check-assets.js');
const edit = (file, from, to) => {
  const text = readFileSync(file, 'utf8');
  assert.ok(from.test(text), `${file} has no ${from}`);
  writeFileSync(file, text.replace(from, to));
};

const broken = [
  ['a fact out of its format', (dir) => edit(join(dir, 'facts/facts.txt'), /^FACT:$/m, 'FACT'),
    /^The game could not start: \/assets\/facts\/facts\.txt:\d+: fact 0: line 1 must be "FACT:"$/m],
  ['a level with a cell the game does not know', (dir) => edit(join(dir, 'levels/level_1.txt'), /^\.CC\.\.\.\.$/m, '.CC..Z.'),
    /^The game could not start: \/assets\/levels\/level_1\.txt:\d+:6: unknown cell character 'Z'$/m],
  ['a sprite frame missing', (dir) => unlinkSync(join(dir, 'sprites/bg_fact/0.svg')),
    /^\/assets\/sprites\/bg_fact\/0\.svg: a picture of sprite bg_fact \(frame 0 of 1\) is missing$/m],
  ['a sound cut short', (dir) => writeFileSync(join(dir, 'sounds/sound_applause.ogg'),
    readFileSync(join(dir, 'sounds/sound_applause.ogg')).subarray(0, 100)),
    /^\/assets\/sounds\/sound_applause\.ogg: not a sound the game can play/m],
];

test('assets the page would refuse stop the web build with the words the page would show', async (t) => {
  assert.ok(existsSync(tool), `no ${tool}: build the web game first (make web)`);
  for (const [name, breakIt, said] of broken) {
    await t.test(name, () => {
      const dir = mkdtempSync(join(tmpdir(), 'tuvis-assets-'));
      try {
        cpSync(join(root, 'assets'), join(dir, 'assets'), {recursive: true});
        breakIt(join(dir, 'assets'));
        const got = spawnSync(join(root, 'tools/web/pack-assets'),
          [join(dir, 'assets'), join(dir, 'site'), '--check', process.execPath, tool], {encoding: 'utf8'});
        assert.equal(got.status, 1, got.stderr);
        assert.match(got.stderr, said);
        assert.equal(existsSync(join(dir, 'site/assets.pack.gz')), false, 'a pack was written');
      } finally {
        rmSync(dir, {recursive: true, force: true});
      }
    });
  }
});
