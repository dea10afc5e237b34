// The page against the native preview: the preview's built-in touch script
// played on the page, frame by frame from the test; the page's recorded
// touches and printed command line given to the native preview; the frames
// of both compared. With ink off only the GL rasterisers and the C
// libraries' maths differ, so the frames match tightly; with ink on the
// browser's C library has another rand (the sink jitter), so looser, and
// close again with the browser's rand preloaded into the preview.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { compare, frames, openBrowser, readFrame, readPng } from './browser.mjs';

const preview = process.env.TIDEGLEAM_PREVIEW || new URL('../../build/bin/tidegleam_preview', import.meta.url).pathname;
const frameCount = 120;
const compared = [10, 30, 60, 90, 119];

let browser;
let folder;
before(async () => {
  browser = await openBrowser();
  folder = mkdtempSync(join(tmpdir(), 'tidegleam-parity-'));
});
after(async () => {
  await browser?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// The shell words of the page's command line (it quotes nothing here).
const words = (commandLine) => commandLine.trim().split(/\s+/);

async function playOnPage(ink) {
  const script = execFileSync(preview, ['--print-script', '--size', '540x960'], { encoding: 'utf8' });
  const events = script.split('\n').filter((l) => l && !l.startsWith('#')).map((l) => l.split(' '));
  const page = await browser.open('?manual');
  if (!ink) await page.uncheck('#ink');
  const pageFrames = {};
  let next = 0;
  for (let frame = 0; frame < frameCount; ++frame) {
    const now = [];
    for (; next < events.length && Number(events[next][0]) <= frame; ++next) now.push(events[next]);
    await page.evaluate((list) => {
      const actions = { down: 0, up: 1, move: 2, cancel: 3 };
      for (const [, action, x, y, pressure] of list)
        window.tidegleam.touch(actions[action], Number(x), Number(y), Number(pressure));
      window.tidegleam.frames(1);
    }, now);
    if (compared.includes(frame)) pageFrames[frame] = await readFrame(page);
  }
  const recorded = await page.evaluate(() => window.tidegleam.touchScript());
  const commandLine = await page.evaluate(() => window.tidegleam.commandLine('touches.txt'));
  assert.equal(await page.evaluate(() => window.tidegleam.glError()), 0);
  assert.deepEqual(page.faults, []);
  await page.close();
  // The page records the touches as the preview's script has them.
  assert.equal(recorded, script);
  return { pageFrames, recorded, commandLine };
}

function renderNatively(name, { recorded, commandLine }, env = process.env) {
  const out = join(folder, name);
  writeFileSync(join(folder, 'touches.txt'), recorded);
  const args = words(commandLine);
  assert.deepEqual(args.slice(0, 2), ['bash', 'scripts/preview.sh']);
  execFileSync(preview, [...args.slice(2), '--out', out], { cwd: folder, stdio: 'pipe', env });
  return (frame) => readPng(join(out, `frame_${String(frame).padStart(4, '0')}.png`));
}

function report(what, played, native) {
  let worst = { mean: 0, share: 0 };
  for (const frame of compared) {
    const d = compare(played.pageFrames[frame], native(frame));
    console.log(`${what}, frame ${frame}: mean difference ${d.mean.toFixed(3)}/255, ` +
                `${(100 * d.share).toFixed(3)}% of pixels more than 8/255 off`);
    worst = { mean: Math.max(worst.mean, d.mean), share: Math.max(worst.share, d.share) };
  }
  return worst;
}

test('with ink off the page draws the preview\'s frames', async () => {
  const played = await playOnPage(false);
  assert.match(played.commandLine, / --ink off /);
  const worst = report('ink off', played, renderNatively('ink-off', played));
  assert.ok(worst.mean < 0.5 && worst.share < 0.002, JSON.stringify(worst));
});

test('with ink on the page draws frames close to the preview\'s', async () => {
  const played = await playOnPage(true);
  assert.match(played.commandLine, / --ink-color 0.95,0.35,0.55 /);
  const worst = report('ink on', played, renderNatively('ink-on', played));
  assert.ok(worst.mean < 6 && worst.share < 0.3, JSON.stringify(worst));

  // The rest is the rand: with the browser's, the preview's ink follows the page's.
  const shim = join(folder, 'browser_rand.so');
  execFileSync('cc', ['-shared', '-fPIC', '-O2', '-o', shim, new URL('browser_rand.c', import.meta.url).pathname]);
  const sameRand = report('ink on, the browser\'s rand in the preview', played,
                          renderNatively('ink-on-same-rand', played, { ...process.env, LD_PRELOAD: shim }));
  assert.ok(sameRand.mean < 1.5 && sameRand.share < 0.05, JSON.stringify(sameRand));
});
