// The page stops while the effect is still: after a tap its library frames
// stop within the still rule's settle time (counted in frames, so a slow
// machine only takes longer), with no animation frame pending and "still" in
// the readout; ten seconds of stillness run no library frame and under 2 % of
// the main-thread script time of a drag of the same length; a pointer down
// then changes the pixels under it at once. The page runs its own frames here
// (no ?manual), on a small surface so that SwiftShader keeps up.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openBrowser } from './browser.mjs';

// The built-in script's tap settles after 597 frames at 540 x 960 (the still
// rule counts frames; the water grid has the same cells at every size). A
// mouse tap's down and up may land a frame or two apart.
const tapSettleFrames = 600;
const idleMs = 10000;
const dragMs = 5000;

let browser;
let page;
let cdp;
after(async () => { await browser?.close(); });
before(async () => {
  browser = await openBrowser();
  page = await browser.open('?size=90x160');
  cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
});

const state = () => page.evaluate(() => ({
  frames: window.tidegleam.libraryFrames(),
  still: window.tidegleam.isStill(),
  pending: window.tidegleam.framePending(),
  readout: document.getElementById('readout').textContent,
}));

// Main-thread script and task time so far, and the time of asking, in seconds.
async function metrics() {
  const { metrics: list } = await cdp.send('Performance.getMetrics');
  const value = (name) => list.find((m) => m.name === name).value;
  return { script: value('ScriptDuration'), task: value('TaskDuration'), at: value('Timestamp') };
}

// Waits (however long the machine takes) until the page has stopped drawing.
const untilStopped = () => page.waitForFunction(
  () => window.tidegleam.isStill() && !window.tidegleam.framePending(), null, { timeout: 300000 });

async function canvasPoint(x, y) {
  const box = await page.locator('#canvas').boundingBox();
  return [box.x + x * box.width / 90, box.y + y * box.height / 160];
}

let idle;  // the still span's figures, for the comparison with the drag

test('after a tap the library frames stop within the settle time and the readout says still', async () => {
  await untilStopped();  // a fresh page settles after its first frame
  const before = await state();
  await page.mouse.move(...await canvasPoint(45, 80));
  await page.mouse.down();
  await page.mouse.up();
  await page.waitForFunction((n) => window.tidegleam.libraryFrames() > n, before.frames);
  await untilStopped();
  const stopped = await state();
  const settle = stopped.frames - before.frames;
  console.log(`tap: still after ${settle} library frames`);
  assert.ok(settle > 100, `still after only ${settle} frames`);
  assert.ok(settle <= tapSettleFrames, `still after ${settle} frames, more than ${tapSettleFrames}`);
  // The readout's frame rate falls to 0 within a second of the last frame.
  await page.waitForFunction(() => /^still · .* · 0 frames a second/.test(
    document.getElementById('readout').textContent), null, { timeout: 5000 });
  assert.deepEqual(page.faults, []);
});

test('ten seconds of stillness run no library frame and keep no animation frame', async () => {
  const start = await state();
  assert.ok(start.still && !start.pending);
  const from = await metrics();
  await page.waitForTimeout(idleMs);
  const to = await metrics();
  const end = await state();
  assert.equal(end.frames, start.frames, 'library frames ran while still');
  assert.equal(end.pending, false, 'an animation frame is pending while still');
  idle = { script: to.script - from.script, task: to.task - from.task, span: to.at - from.at };
  console.log(`still ${idle.span.toFixed(1)} s: script ${(idle.script * 1000).toFixed(2)} ms, ` +
              `tasks ${(idle.task * 1000).toFixed(2)} ms on the main thread`);
});

test('a pointer down while still changes the pixels under it at the next animation frame', async () => {
  assert.ok((await state()).still);
  const [x, y] = [30, 110];
  // The listener comes after the page's own, so its animation frames run
  // after the page's: each looks at what the page drew in that one.
  await page.evaluate(([x, y]) => {
    const t = window.tidegleam;
    const patch = () => {
      const frame = t.readFrame();
      const out = [];
      for (let v = y - 6; v <= y + 6; ++v)
        for (let u = x - 6; u <= x + 6; ++u) out.push(...frame.subarray(4 * (v * t.width + u), 4 * (v * t.width + u) + 3));
      return out;
    };
    const before = patch();
    window.wakeSeen = new Promise((done) => {
      document.getElementById('canvas').addEventListener('pointerdown', (event) => {
        let animationFrames = 0;
        const look = () => {
          ++animationFrames;
          const now = patch();
          if (now.some((value, i) => value !== before[i])) {
            done({ ms: performance.now() - event.timeStamp, animationFrames });
          } else if (animationFrames < 60) {
            requestAnimationFrame(look);
          } else {
            done({ ms: Infinity, animationFrames });
          }
        };
        requestAnimationFrame(look);
      }, { once: true });
    });
  }, [x, y]);
  await page.mouse.move(...await canvasPoint(x, y));
  await page.mouse.down();  // held: the drag below goes on from here
  const seen = await page.evaluate(() => window.wakeSeen);
  console.log(`wake: the pixels under the pointer changed ${seen.ms.toFixed(1)} ms after the pointer ` +
              `down, at animation frame ${seen.animationFrames}`);
  // 100 ms is the figure; a loaded machine may stretch its animation frames,
  // but the change must still come with the first or second of them.
  assert.ok(seen.ms < 100 || seen.animationFrames <= 2,
            `${seen.ms} ms, at animation frame ${seen.animationFrames}`);
});

test('while still the page uses under 2 % of the script time it uses while dragging', async () => {
  assert.ok(idle, 'the still span was measured');
  const from = await metrics();
  const framesFrom = (await state()).frames;
  const begin = Date.now();
  for (let k = 0; Date.now() - begin < dragMs; ++k) {
    const angle = k * 0.15;
    await page.mouse.move(...await canvasPoint(45 + 25 * Math.cos(angle), 80 + 40 * Math.sin(angle)));
    await page.waitForTimeout(16);
  }
  const to = await metrics();
  const dragged = (await state()).frames - framesFrom;
  await page.mouse.up();
  const drag = { script: to.script - from.script, task: to.task - from.task, span: to.at - from.at };
  console.log(`drag ${drag.span.toFixed(1)} s (${dragged} library frames): script ` +
              `${(drag.script * 1000).toFixed(1)} ms, tasks ${(drag.task * 1000).toFixed(1)} ms`);
  const idleScriptRate = idle.script / idle.span;
  const dragScriptRate = drag.script / drag.span;
  console.log(`still / dragging, script time a second: ${(100 * idleScriptRate / dragScriptRate).toFixed(2)} %; ` +
              `task time: ${(100 * (idle.task / idle.span) / (drag.task / drag.span)).toFixed(2)} %`);
  assert.ok(dragged > 0, 'no library frames while dragging');
  assert.ok(idleScriptRate < 0.02 * dragScriptRate,
            `still ${idleScriptRate * 1000} ms a second, dragging ${dragScriptRate * 1000} ms a second`);
  assert.deepEqual(page.faults, []);
});
