// The page in Debian's chromium: it draws without faults, a drag ripples and
// inks the water along it, clear ink and ink off leave no tint, the file
// input shows a picture (refuses what is none, scales one beyond the texture
// limit down to fit), restart makes a fresh effect, and a lost WebGL context
// comes back drawing. Frames are driven from the test.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { compare, drag, frames, line, openBrowser, pixel, readFrame, readPatch, solidPng } from './browser.mjs';

let browser;
after(async () => { await browser?.close(); });

async function checkClean(page) {
  assert.equal(await page.evaluate(() => window.tidegleam.glError()), 0, 'GL error after the frames');
  assert.deepEqual(page.faults, []);
}

const dragPath = line([100, 300], [440, 650], 30);

// A fresh page: the ink as given, ten still frames, the drag, frames after
// it (with ink cleared three frames before the end where asked). Gives the
// still frame, the pixels around the finger in the frame of each drag point
// (and the same pixels in the still frame), and the last frame.
async function dragRun({ ink = true, color = '#ff2020', clear = false }) {
  const page = await browser.open('?manual');
  if (!ink) await page.uncheck('#ink');
  await page.fill('#ink-color', color);
  await frames(page, 10);
  const still = await readFrame(page);
  const stillPatches = [];
  for (const point of dragPath) stillPatches.push(await readPatch(page, point));
  const patches = [];
  await drag(page, dragPath, async (point) => patches.push(await readPatch(page, point)));
  await frames(page, 3);
  if (clear) await page.click('#clear-ink');
  await frames(page, 3);
  const dragged = await readFrame(page);
  await checkClean(page);
  await page.close();
  return { still, stillPatches, patches: patches.flat(), dragged };
}

// The 5 x 5 pixels around each point of a drag.
const near = (path) => (x, y) => path.some(([px, py]) => Math.abs(x - px) <= 2 && Math.abs(y - py) <= 2);

// How much each channel is darker in `inked` than in `plain` (RGB lists):
// sum plain / sum inked - 1. Ink of a colour darkens the channels the colour
// lacks, so the water turns toward it.
function darkening(plain, inked) {
  const sums = [[0, 0, 0], [0, 0, 0]];
  for (let i = 0; i < plain.length; ++i) {
    sums[0][i % 3] += plain[i];
    sums[1][i % 3] += inked[i];
  }
  return sums[0].map((s, c) => s / sums[1][c] - 1);
}

// Share of the RGB triples that differ by more than `beyond` in a channel.
function shareOff(a, b, beyond = 8) {
  let off = 0;
  for (let i = 0; i < a.length; i += 3)
    if ([0, 1, 2].some((c) => Math.abs(a[i + c] - b[i + c]) > beyond)) ++off;
  return off / (a.length / 3);
}

let runs;
before(async () => {
  browser = await openBrowser();
  runs = {
    red: await dragRun({ color: '#ff2020' }),
    blue: await dragRun({ color: '#2020ff' }),
    offRed: await dragRun({ ink: false, color: '#ff2020' }),
    offBlue: await dragRun({ ink: false, color: '#2020ff' }),
    cleared: await dragRun({ color: '#ff2020', clear: true }),
  };
});

test('the page draws the lake without page, console or GL errors', async () => {
  const page = await browser.open('?manual');
  await frames(page, 30);
  const frame = await readFrame(page);
  // Not a blank canvas: the generated lake has sky, mountains and shore.
  const top = pixel(frame, 270, 100), shore = pixel(frame, 270, 900);
  assert.ok(top.some((v, c) => Math.abs(v - shore[c]) > 40), `sky ${top} and shore ${shore} alike`);
  assert.equal(await page.evaluate(() => document.getElementById('message').hidden), true);
  await checkClean(page);
  await page.close();

  const tiny = await browser.open('?size=8x8');
  assert.match(await tiny.textContent('#message'), /\?size=8x8 is not a surface/);
  assert.deepEqual(tiny.faults, []);
  await tiny.close();
});

test('a drag changes the pixels along it', () => {
  const { stillPatches, patches } = runs.red;
  const size = stillPatches[0].length;
  let changed = 0;
  for (let i = 0; i < dragPath.length; ++i)
    if (shareOff(stillPatches[i], patches.slice(i * size, (i + 1) * size)) > 0) ++changed;
  assert.ok(changed >= 0.9 * dragPath.length, `${changed} of ${dragPath.length} drag points changed`);
});

test('the ink along a drag is tinted toward the chosen colour', () => {
  const red = darkening(runs.offRed.patches, runs.red.patches);
  const blue = darkening(runs.offRed.patches, runs.blue.patches);
  console.log(`darkening at the finger, red ink ${red.map((v) => v.toFixed(3))}, blue ink ${blue.map((v) => v.toFixed(3))}`);
  const towards = ([own, other1, other2]) => other1 > 0.1 && other2 > 0.1 && own < other1 / 3 && own < other2 / 3;
  assert.ok(towards(red), `red ink: ${red}`);
  assert.ok(towards([blue[2], blue[0], blue[1]]), `blue ink: ${blue}`);
});

test('with ink off the drag leaves no tint', () => {
  assert.deepEqual(runs.offRed.patches, runs.offBlue.patches, 'the ink colour changes frames with ink off');
  assert.equal(compare(runs.offRed.dragged, runs.offBlue.dragged, 0).share, 0);
  const inked = shareOff(runs.offRed.patches, runs.red.patches);
  assert.ok(inked > 0.2, `ink on differs at the finger in only ${inked} of the pixels`);
});

test('clear ink brings back the frame with no ink', () => {
  const cleared = compare(runs.cleared.dragged, runs.offRed.dragged);
  console.log(`cleared ink against ink off: mean ${cleared.mean.toFixed(3)}, share > 8/255 ${cleared.share}`);
  assert.ok(cleared.mean < 0.5 && cleared.share < 0.001, JSON.stringify(cleared));
});

test('a picture from the file input is shown; a file that is none leaves it', async () => {
  const page = await browser.open('?manual');
  const green = [30, 200, 60];
  await page.setInputFiles('#picture', { name: 'green.png', mimeType: 'image/png', buffer: solidPng(64, 96, green) });
  await page.waitForFunction(() => document.getElementById('command-line').textContent.includes('--background green.png'));
  await frames(page, 3);
  const checkColour = async (colour, what) => {
    const frame = await readFrame(page);
    const off = compare(frame, { width: frame.width, height: frame.height,
                                 rgba: new Uint8Array(frame.rgba.length).map((_, i) => (i % 4 === 3 ? 255 : colour[i % 4])) }, 2);
    assert.equal(off.share, 0, `${what}: ${JSON.stringify(off)}`);
  };
  const checkGreen = (what) => checkColour(green, what);
  await checkGreen('the picture');

  await page.setInputFiles('#picture', { name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('no picture here\n') });
  await page.waitForFunction(() => !document.getElementById('message').hidden);
  const message = await page.textContent('#message');
  assert.match(message, /notes\.txt.*not a picture.*previous picture stays/);
  await frames(page, 3);
  await checkGreen('after the file that is none');

  // A picture wider than the GL's texture limit is scaled down to fit (a
  // camera photo is not refused), and the page says so.
  const limit = await page.evaluate(() => {
    const gl = document.getElementById('canvas').getContext('webgl');
    return gl.getParameter(gl.MAX_TEXTURE_SIZE);
  });
  const red = [250, 0, 0];
  await page.setInputFiles('#picture', { name: 'wide.png', mimeType: 'image/png', buffer: solidPng(limit + 1, 2, red) });
  await page.waitForFunction(() => document.getElementById('message').textContent.includes('wide.png'));
  assert.match(await page.textContent('#message'), /wide\.png.*texture limit.*scaled down to fit/);
  assert.match(await page.textContent('#command-line'), /--background wide\.png/);
  await frames(page, 3);
  await checkColour(red, 'the picture beyond the texture limit');
  await checkClean(page);
  await page.close();
});

test('a lost WebGL context, restored, draws again', async () => {
  const page = await browser.open('?manual');
  await frames(page, 5);
  const before = await readFrame(page);
  await page.evaluate(() => {
    window.loseContext = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await page.waitForFunction(() => window.tidegleam.contextLost());
  await frames(page, 3);  // no frames while lost, and no fault
  await page.evaluate(() => window.tidegleam.glError());  // the loss itself is reported once
  await page.evaluate(() => window.loseContext.restoreContext());
  await page.waitForFunction(() => !window.tidegleam.contextLost());
  await frames(page, 5);
  const after = await readFrame(page);
  const difference = compare(before, after, 0);
  assert.equal(difference.share, 0, `the frame after the restore differs: ${JSON.stringify(difference)}`);
  // And the ink works in the new context.
  const shortPath = dragPath.slice(0, 10);
  await drag(page, shortPath);
  await frames(page, 2);
  const inked = compare(before, await readFrame(page), 8, near(shortPath));
  assert.ok(inked.share > 0.2, `the drag after the restore changed ${inked.share} near it`);
  await checkClean(page);
  await page.close();
});

test('without WebGL the page says so instead of showing a blank canvas', async () => {
  const noWebgl = await openBrowser(['--disable-3d-apis']);
  try {
    const page = await noWebgl.open('');
    assert.match(await page.textContent('#message'), /no WebGL/);
    assert.equal(await page.isVisible('#canvas'), false);
    assert.deepEqual(page.faults, []);
  } finally {
    await noWebgl.close();
  }
});

test('the page paces its own frames and runs none while hidden', async () => {
  const page = await browser.open('');
  const count = () => page.evaluate(() => window.tidegleam.frameCount());
  // A finger held down keeps the effect from being still, so the page draws.
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.waitForFunction(() => window.tidegleam.frameCount() > 5);
  // The tab hidden, as the browser reports it: no frames, however long.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const hidden = await count();
  await page.waitForTimeout(500);
  assert.equal(await count(), hidden, 'frames ran while hidden');
  await page.evaluate(() => {
    delete document.hidden;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction((n) => window.tidegleam.frameCount() > n + 5, hidden);
  await page.mouse.up();
  await checkClean(page);
  await page.close();
});

test('ink turned off and on again is rebuilt and inks the next drag; the rate reaches the command line', async () => {
  const page = await browser.open('?manual');
  await page.uncheck('#ink');
  await frames(page, 3);
  await page.check('#ink');
  await page.selectOption('#rate', '30');
  await frames(page, 3);
  const still = await readFrame(page);
  const shortPath = dragPath.slice(0, 10);
  await drag(page, shortPath);
  await frames(page, 2);
  const inked = compare(still, await readFrame(page), 8, near(shortPath));
  assert.ok(inked.share > 0.2, `the drag changed ${inked.share} near it`);
  assert.match(await page.textContent('#command-line'), /--fps 30 .*--ink-color /);
  await checkClean(page);
  await page.close();
});

test('restart and record starts afresh: the same touches then draw the same frames as on a new page', async () => {
  const play = async (page) => {
    await page.evaluate((path) => {
      const t = window.tidegleam;
      t.touch(0, path[0][0], path[0][1], 0.5);
      t.frames(1);
      for (const [x, y] of path.slice(1)) {
        t.touch(2, x, y, 0.5);
        t.frames(1);
      }
      t.touch(1, path[path.length - 1][0], path[path.length - 1][1], 0);
      t.frames(20);
    }, dragPath);
    return readFrame(page);
  };
  const fresh = await browser.open('?manual');
  const expected = await play(fresh);
  const script = await fresh.evaluate(() => window.tidegleam.touchScript());
  await fresh.close();

  const page = await browser.open('?manual');
  await drag(page, dragPath.slice(5, 20));
  await frames(page, 7);
  // A fresh effect is made for it: ready again once it runs.
  await page.click('#restart');
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  assert.equal(await page.evaluate(() => window.tidegleam.frameCount()), 0);
  const replayed = await play(page);
  assert.equal(await page.evaluate(() => window.tidegleam.touchScript()), script);
  const difference = compare(expected, replayed, 0);
  assert.equal(difference.share, 0, JSON.stringify(difference));
  await checkClean(page);
  await page.close();
});
