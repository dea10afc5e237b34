// The package as a web developer gets it: its npm tarball installed into a
// fresh Vite app, built by `vite build`, served on 127.0.0.1 and driven in
// Debian's chromium with real pointer events. What is measured is what the
// page shows (screenshots), the WebGL draw calls of each canvas and the
// animation frames run (counted from an init script), and the live wasm
// memories and WebGL contexts (weak references, after a collection by the
// DevTools protocol); nothing is timed.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';

import { line } from './browser.mjs';
import {
  assertShowsAndRipples, bounded, buildViteApp, changeAlong, channelSums, gzipped, largestChange, liveObjects,
  mouseDrag, openPackageBrowser, patchMedian, pictureMisses, pictures, shoot, shootUntil, viteDevServer,
} from './package_app.mjs';

let browser;
let built;
before(async () => {
  built = buildViteApp();
  browser = await openPackageBrowser(built.dist);
});
after(async () => { await browser?.close(); });

const pictureUrl = (name) => `/pictures/${name}.png`;

// Waits for the element's effect (its `effect` after `ready`).
const elementReady = (page, selector) => page.waitForFunction((s) => document.querySelector(s)?.effect, selector);

// A JS instance on a new element of #stage (a div, or a canvas drawn into as
// it is) of the given CSS size, as window.effects[name].
async function createInstance(page, name, options, { tag = 'div', size = [240, 320] } = {}) {
  await bounded(page.evaluate(async ({ name, options, tag, size }) => {
    const target = document.createElement(tag);
    target.id = name;
    target.style.cssText = `width:${size[0]}px;height:${size[1]}px;display:block`;
    document.getElementById('stage').append(target);
    window.effects ??= {};
    window.effects[name] = await window.tidegleamPackage.createTidegleam(target, options);
  }, { name, options, tag, size }), `createTidegleam for #${name}`);
}

// The touches each effect handed to the library, counted by its `touch` event.
function countTouches(page, names) {
  return page.evaluate((names) => {
    window.touches = {};
    for (const name of names) {
      const effect = window.effects?.[name] ?? document.getElementById(name).effect;
      window.touches[name] = 0;
      effect.addEventListener('touch', () => { ++window.touches[name]; });
    }
  }, names);
}

const effectOf = (name) =>
  `(window.effects?.[${JSON.stringify(name)}] ?? document.getElementById(${JSON.stringify(name)}).effect)`;
const isStill = (page, name) => page.evaluate(`${effectOf(name)}.isStill`);
const untilStill = (page, name) => page.waitForFunction(`${effectOf(name)}.isStill`, null, { timeout: 300000 });
const drawsOf = (page, name) => page.evaluate(`window.drawCounter.of(${effectOf(name)}.canvas)`);

// How much darker each channel is in `frame` than in `plain` around the
// points: sum plain / sum frame - 1 (ink of a colour darkens the channels
// the colour lacks, so the water turns toward it).
function darkening(plain, frame, points) {
  const sums = channelSums(plain, points);
  const now = channelSums(frame, points);
  return sums.map((sum, c) => sum / now[c] - 1);
}

// An error thrown or rejected by fn (a function or its source, run in the
// page with arg) as { name, message, isError }, or null.
const failure = (page, fn, arg) => bounded(page.evaluate(async ([source, arg]) => {
  try {
    await (0, eval)(source)(arg);
    return null;
  } catch (error) {
    return { name: error?.constructor?.name, message: String(error?.message), isError: error instanceof Error };
  }
}, [String(fn), arg]), `the call ${String(fn).slice(0, 80)}`);

test('the Vite build bundles the package and emits its wasm as a file of its own', () => {
  const assets = readdirSync(`${built.dist}/assets`);
  const weights = assets.map((file) => {
    const bytes = readFileSync(`${built.dist}/assets/${file}`);
    return `${file} ${bytes.length} B, gzip -9 ${gzipped(bytes)} B`;
  });
  console.log(`vite build: ${weights.join('; ')}`);
  assert.ok(assets.some((file) => file.endsWith('.wasm')), `no .wasm among ${assets}`);
  assert.ok(assets.some((file) => file.endsWith('.js')), `no .js among ${assets}`);
});

// Across the stripes the ripples refract the picture; down the light grey
// area the green ink darkens red and blue more than green. One drag through
// both.
const stripesPath = line([12, 70], [108, 70], 9);
const greyPath = line([60, 205], [60, 300], 8);
const stripesThenGrey = [...stripesPath, ...line([108, 70], [60, 205], 5).slice(1), ...greyPath.slice(1)];

describe('the element in the Vite app', () => {
  let page;
  before(async () => { page = await browser.open(); });
  after(async () => { await page?.context().close(); });

  test('shows its picture and hides its fallback', async () => {
    await elementReady(page, '#hero');
    const shown = await shootUntil(page, '#hero', (frame) => pictureMisses(frame, pictures.light).length === 0);
    assert.deepEqual(pictureMisses(shown, pictures.light), []);
    assert.equal(await page.locator('#fallback').isVisible(), false, 'the fallback shows while the effect runs');
    assert.deepEqual(page.faults, []);
  });

  let plain;  // the picture as shown before the drag

  test('a drag ripples the water and inks it toward the ink colour; a set that fails changes nothing', async () => {
    await untilStill(page, 'hero');
    const before = plain = await shoot(page, '#hero');
    assert.deepEqual(pictureMisses(before, pictures.light), []);
    // One bad option of two: the ink colour stays green.
    const refused = await failure(page, () => document.getElementById('hero').effect.set(
      { inkColor: '#ff0000', frameRate: 45 }));
    assert.equal(refused?.name, 'RangeError', JSON.stringify(refused));
    await page.evaluate(() => {
      window.stillEvents = 0;
      document.getElementById('hero').effect.addEventListener('still', () => { ++window.stillEvents; });
    });
    await mouseDrag(page, '#hero', stripesThenGrey);
    // Green ink darkens red and blue more than green.
    const inked = (frame) => {
      const [r, g, b] = darkening(before, frame, greyPath);
      return r > g + 0.05 && b > g + 0.05;
    };
    const after = await shootUntil(page, '#hero', (frame) => changeAlong(before, frame, stripesPath) > 30 && inked(frame));
    const ripple = changeAlong(before, after, stripesPath);
    console.log(`drag: stripes changed by ${ripple.toFixed(1)} along it; grey darkened ` +
                `${darkening(before, after, greyPath).map((d) => (100 * d).toFixed(1) + ' %').join(' / ')} (R / G / B)`);
    assert.ok(ripple > 30, `the stripes changed by only ${ripple} along the drag`);
    assert.ok(inked(after), `the grey area darkened by ${darkening(before, after, greyPath)} (R, G, B), not toward green`);
    assert.deepEqual(page.faults, []);
  });

  test('it goes still, then draws no frame and runs no animation frame for 5 s; a pointer down wakes it', async () => {
    await untilStill(page, 'hero');
    assert.ok(await page.evaluate(() => window.stillEvents) >= 1, 'no still event');
    const count = () => page.evaluate(() => ({ draws: window.drawCounter.total(),
                                              animationFrames: window.drawCounter.animationFrames() }));
    // The frame that found it still may have asked for one more animation
    // frame: wait till a second passes without one.
    let from = await count();
    for (let previous = null; JSON.stringify(from) !== JSON.stringify(previous); from = await count()) {
      previous = from;
      await page.waitForTimeout(1000);
    }
    await page.waitForTimeout(5000);
    const to = await count();
    assert.equal(to.draws, from.draws, 'draw calls while still');
    assert.equal(to.animationFrames, from.animationFrames, 'animation frames while still');
    const box = await page.locator('#hero').boundingBox();
    await page.evaluate(() => {
      window.woke = new Promise((done) => document.getElementById('hero').effect.addEventListener('wake', done));
    });
    await page.mouse.move(box.x + 180, box.y + 60);
    await page.mouse.down();
    await bounded(page.evaluate(() => window.woke), 'the wake event');
    await page.waitForFunction((n) => window.drawCounter.total() > n, to.draws);
    await page.mouse.up();
    assert.equal(await isStill(page, 'hero'), false);
    assert.deepEqual(page.faults, []);
  });

  test('clearInk takes the ink away', async () => {
    await page.evaluate(() => document.getElementById('hero').effect.clearInk());
    const clean = (frame) => darkening(plain, frame, greyPath).every((d) => Math.abs(d) < 0.1);
    const cleared = await shootUntil(page, '#hero', clean);
    assert.ok(clean(cleared), `the grey area is still darkened by ${darkening(plain, cleared, greyPath)}`);
  });
});

test('an element with ink="false" ripples but inks nothing', async () => {
  const page = await browser.open();
  await page.evaluate(() => document.getElementById('hero').setAttribute('ink', 'false'));
  await elementReady(page, '#hero');
  await untilStill(page, 'hero');
  const before = await shootUntil(page, '#hero', (frame) => pictureMisses(frame, pictures.light).length === 0);
  await mouseDrag(page, '#hero', stripesThenGrey);
  const after = await shootUntil(page, '#hero', (frame) => changeAlong(before, frame, stripesPath) > 30);
  assert.ok(changeAlong(before, after, stripesPath) > 30, 'no ripple');
  const [r, g, b] = darkening(before, after, greyPath);
  assert.ok(r < g + 0.03 && b < g + 0.03 && Math.abs(g) < 0.1, `the grey area darkened by ${[r, g, b]}`);
  assert.deepEqual(page.faults, []);
  await page.context().close();
});

test('with interactive false the pointer touches nothing while touch() does; set({ interactive: true }) turns it on',
     async () => {
  const page = await browser.open();
  await page.evaluate(() => document.getElementById('hero').remove());
  await createInstance(page, 'aside', { background: pictureUrl('light'), interactive: false });
  await untilStill(page, 'aside');
  await countTouches(page, ['aside']);
  const before = await shootUntil(page, '#aside', (frame) => pictureMisses(frame, pictures.light).length === 0);
  const draws = await drawsOf(page, 'aside');
  const path = line([20, 60], [200, 260], 10);
  await mouseDrag(page, '#aside', path);
  await page.waitForTimeout(1000);
  assert.equal(await page.evaluate(() => window.touches.aside), 0, 'pointer events were touches');
  assert.equal(await drawsOf(page, 'aside'), draws, 'it drew for pointer events');
  assert.ok(largestChange(before, await shoot(page, '#aside')) <= 2, 'the pointer moved the water');
  await page.evaluate(() => {
    const effect = window.effects.aside;
    effect.touch('down', 30, 60);
    effect.touch('move', 120, 160);
    effect.touch('up', 200, 260);
  });
  assert.equal(await page.evaluate(() => window.touches.aside), 3);
  await page.waitForFunction((n) => window.drawCounter.of(window.effects.aside.canvas) > n, draws);
  await page.evaluate(() => window.effects.aside.set({ interactive: true }));
  await mouseDrag(page, '#aside', path);
  await page.waitForFunction(() => window.touches.aside > 3);
  assert.deepEqual(page.faults, []);
  await page.context().close();
});

describe('the app under Vite\'s dev server', () => {
  let server;
  let dev;
  before(async () => {
    server = await viteDevServer(built.app);
    dev = await openPackageBrowser(server.address);
  });
  after(async () => {
    await dev?.close();
    server?.stop();
  });

  test('the element shows its picture and a drag ripples it', async () => {
    const page = await dev.open();
    await elementReady(page, '#hero');
    await untilStill(page, 'hero');
    await assertShowsAndRipples(page, '#hero', pictures.light);
    assert.deepEqual(page.faults, []);
    await page.context().close();
  });
});

test('two elements and one JS instance on a page each show their own picture and take their own touches only', async () => {
  const page = await browser.open();
  await page.evaluate(() => {
    document.getElementById('hero').remove();
    document.getElementById('stage').innerHTML =
      '<div style="display:flex;gap:20px;padding:20px">' +
      '<tidegleam-water id="one" background="/pictures/light.png" style="width:150px;height:200px"></tidegleam-water>' +
      '<tidegleam-water id="two" background="/pictures/mint.png" style="width:150px;height:200px"></tidegleam-water>' +
      '<div id="slot"></div></div>';
  });
  await createInstance(page, 'three', { background: pictureUrl('dusk') }, { tag: 'canvas', size: [150, 200] });
  await page.evaluate(() => document.getElementById('slot').append(window.effects.three.canvas));
  const names = { one: pictures.light, two: pictures.mint, three: pictures.dusk };
  for (const name of ['one', 'two']) await elementReady(page, `#${name}`);
  for (const name of Object.keys(names)) await untilStill(page, name);
  for (const [name, picture] of Object.entries(names)) {
    const shown = await shootUntil(page, `#${name}`, (frame) => pictureMisses(frame, picture).length === 0);
    assert.deepEqual(pictureMisses(shown, picture), [], `#${name}`);
  }
  await countTouches(page, Object.keys(names));
  for (const name of Object.keys(names)) {
    const others = Object.keys(names).filter((other) => other !== name);
    // The others, once still, must stay so: no draw call, the same pixels.
    const quiet = [];
    for (const other of others) {
      await untilStill(page, other);
      quiet.push({ other, draws: await drawsOf(page, other), frame: await shoot(page, `#${other}`) });
    }
    const before = await shoot(page, `#${name}`);
    const path = line([20, 40], [130, 160], 8);
    await mouseDrag(page, `#${name}`, path);
    const after = await shootUntil(page, `#${name}`, (frame) => changeAlong(before, frame, path) > 20);
    assert.ok(changeAlong(before, after, path) > 20, `#${name} did not ripple`);
    const touches = await page.evaluate(() => ({ ...window.touches }));
    assert.ok(touches[name] > 0, `#${name} took no touch`);
    for (const other of others) assert.equal(touches[other], 0, `#${other} took #${name}'s touches`);
    await page.evaluate(() => { for (const name of Object.keys(window.touches)) window.touches[name] = 0; });
    for (const { other, draws, frame } of quiet) {
      assert.equal(await drawsOf(page, other), draws, `#${other} drew during the drag on #${name}`);
      assert.ok(largestChange(frame, await shoot(page, `#${other}`)) <= 2, `#${other} changed`);
    }
    console.log(`drag on #${name}: still and untouched: ${quiet.map((q) => '#' + q.other).join(', ') || 'none'}`);
  }
  assert.deepEqual(page.faults, []);
  await page.context().close();
});

test('with more effects than the browser keeps WebGL contexts the oldest say contextlost, and recover when it ' +
     'gives them back', async () => {
  const page = await browser.open();
  await elementReady(page, '#hero');
  await page.evaluate(() => document.getElementById('hero').remove());
  // Chromium keeps 16 contexts a page: the 17th and 18th take the two oldest's.
  const lost = await page.evaluate(async (url) => {
    window.crowd = [];
    window.crowdLog = [];
    for (let k = 0; k < 18; ++k) {
      const target = document.createElement('div');
      target.id = `crowd${k}`;
      target.style.cssText = 'width:60px;height:80px;display:inline-block';
      document.getElementById('stage').append(target);
      const effect = await window.tidegleamPackage.createTidegleam(target, { background: url });
      effect.addEventListener('contextlost', () => window.crowdLog.push(`lost ${k}`));
      effect.addEventListener('contextrestored', () => window.crowdLog.push(`restored ${k}`));
      window.crowd.push(effect);
      window.effects = { ...window.effects, [target.id]: effect };
    }
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    return [...window.crowdLog];
  }, pictureUrl('light'));
  assert.deepEqual(lost, ['lost 0', 'lost 1']);
  // The newest draw on.
  const draws = await drawsOf(page, 'crowd17');
  await page.evaluate(() => window.crowd[17].drop(20, 20));
  await page.waitForFunction((n) => window.drawCounter.of(window.crowd[17].canvas) > n, draws);
  // #1 destroyed while lost (kept referenced), the others from #2 on
  // destroyed and dropped: once collected they free the browser's slots,
  // and it gives the lost contexts back.
  const before = await drawsOf(page, 'crowd0');
  await page.evaluate(() => {
    window.crowd[1].destroy();
    for (let k = 2; k < 18; ++k) {
      window.crowd[k].destroy();
      window.crowd[k] = null;
      window.effects[`crowd${k}`] = null;
      document.getElementById(`crowd${k}`).remove();
    }
  });
  await liveObjects(page);
  await page.waitForFunction(() => window.crowdLog.includes('restored 0'), null, { timeout: 60000 });
  await page.waitForFunction((n) => window.drawCounter.of(window.crowd[0].canvas) > n, before);
  const near = (frame, [x, y], rgb) => patchMedian(frame, x, y).every((value, c) => Math.abs(value - rgb[c]) <= 40);
  const shown = await shootUntil(page, '#crowd0', (frame) => near(frame, [15, 60], pictures.light.left) &&
                                                             near(frame, [45, 60], pictures.light.right));
  assert.ok(near(shown, [15, 60], pictures.light.left) && near(shown, [45, 60], pictures.light.right),
            'the restored effect does not show its picture');
  // The one destroyed while lost keeps no live context when the browser
  // gives it back.
  await page.waitForTimeout(1000);
  const { contexts } = await liveObjects(page);
  const live = await page.evaluate(() => [0, 1].filter((k) => !window.crowd[k].canvas.getContext('webgl').isContextLost()));
  assert.deepEqual({ contexts, live }, { contexts: 1, live: [0] },
                   `live: ${await page.evaluate(() => window.drawCounter.liveCanvases().join('; '))}`);
  assert.deepEqual(page.faults, []);
  await page.context().close();
});

// Each kind of making and ending an effect, 30 times.
const lifecycles = [
  {
    kind: 'createTidegleam and destroy',
    cycle: async (url) => {
      const stage = document.getElementById('stage');
      const target = document.createElement('div');
      target.style.cssText = 'width:120px;height:160px';
      stage.append(target);
      const effect = await window.tidegleamPackage.createTidegleam(target, { background: url });
      effect.destroy();
      if (target.children.length) throw new Error('destroy left the canvas it made');
      if (!effect.destroyed) throw new Error('destroyed is not true after destroy');
      target.remove();
    },
  },
  {
    kind: 'an element connected and disconnected',
    cycle: async (url) => {
      const element = document.createElement('tidegleam-water');
      element.setAttribute('background', url);
      element.style.cssText = 'width:120px;height:160px';
      const ready = new Promise((done, failed) => {
        element.addEventListener('ready', done, { once: true });
        element.addEventListener('error', (event) => failed(event.detail), { once: true });
      });
      document.getElementById('stage').append(element);
      await ready;
      const effect = element.effect;
      element.remove();
      if (!effect.destroyed) throw new Error('disconnecting did not destroy the effect');
    },
  },
];

for (const { kind, cycle } of lifecycles) {
  test(`30 times ${kind} leave at most one live WebGL context and no more wasm memories`, async () => {
    const page = await browser.open();
    await elementReady(page, '#hero');
    // The counts see a live effect's memory and context (else the bounds
    // below would hold whatever the package keeps).
    const alive = await liveObjects(page);
    assert.ok(alive.memories >= 1 && alive.contexts >= 1, `with #hero running: ${JSON.stringify(alive)}`);
    await page.evaluate(() => document.getElementById('hero').remove());
    const runCycles = (count) => bounded(page.evaluate(async ([source, count, url]) => {
      const cycle = (0, eval)(source);
      for (let k = 0; k < count; ++k) await cycle(url);
    }, [cycle.toString(), count, pictureUrl('light')]), `${count} cycles`, 300000);
    await runCycles(1);  // the module compiled, whatever the package keeps for later
    const first = await liveObjects(page);
    await runCycles(30);
    // A collection may leave some for the next: ask again a few times.
    let last = await liveObjects(page);
    for (let k = 0; k < 10 && last.memories > first.memories; ++k) {
      await page.waitForTimeout(500);
      last = await liveObjects(page);
    }
    console.log(`${kind}: with #hero ${JSON.stringify(alive)}, after 1 cycle ${JSON.stringify(first)}, ` +
                `after 31 ${JSON.stringify(last)}`);
    assert.ok(last.contexts <= 1, `${last.contexts} live WebGL contexts`);
    assert.ok(last.memories <= first.memories, `${last.memories} wasm memories, ${first.memories} after one cycle`);
    assert.deepEqual(page.faults, []);
    await page.context().close();
  });
}

test('a destroyed effect throws an Error saying so from each method', async () => {
  const page = await browser.open();
  await createInstance(page, 'gone', { background: pictureUrl('light') });
  await page.evaluate(() => window.effects.gone.destroy());
  const calls = {
    touch: (e) => e.touch('down', 10, 10), drop: (e) => e.drop(10, 10), clearInk: (e) => e.clearInk(),
    set: (e) => e.set({ ink: false }), showAlternate: (e) => e.showAlternate(true), pause: (e) => e.pause(),
    resume: (e) => e.resume(), drawFrame: (e) => e.drawFrame(),
  };
  for (const [method, call] of Object.entries(calls)) {
    const error = await failure(page, `async () => (${call})(window.effects.gone)`);
    assert.ok(error?.isError, `${method} after destroy: ${JSON.stringify(error)}`);
    assert.match(error.message, /destroyed/, method);
  }
  await page.context().close();
});

// Pictures that do not arrive: each rejects with an Error naming the option
// and the URL, and what was shown stays.
const badPictures = [
  { option: 'background', url: (base) => base + 'pictures/missing.png', why: 'not found' },
  { option: 'alternateBackground', url: (base) => base + 'pictures/none.png', why: 'not found' },
  { option: 'waterTexture', url: () => 'nowhere/water.png', why: 'not found, relative' },
  { option: 'background', url: (base, other) => other + 'pictures/mint.png', why: 'another origin without CORS' },
];

test('a picture that does not load rejects naming the option and the URL, and the picture stays', async () => {
  const page = await browser.open();
  await page.evaluate(() => document.getElementById('hero').remove());
  await createInstance(page, 'water', { background: pictureUrl('light') });
  await untilStill(page, 'water');
  const shown = await shootUntil(page, '#water', (frame) => pictureMisses(frame, pictures.light).length === 0);
  assert.deepEqual(pictureMisses(shown, pictures.light), []);
  for (const { option, url, why } of badPictures) {
    const address = url(browser.base, browser.otherOrigin);
    const error = await failure(page, ([option, address]) => window.effects.water.set({ [option]: address }),
                                [option, address]);
    assert.ok(error?.isError, `${option} ${why}: ${JSON.stringify(error)}`);
    assert.ok(error.message.includes(option) && error.message.includes(address),
              `${option} ${why}: "${error.message}" names not both`);
    // createTidegleam the same, leaving its target as it was.
    const created = await failure(page, async ([option, address]) => {
      const target = document.createElement('div');
      target.id = 'refused';
      document.getElementById('stage').append(target);
      const options = { background: '/pictures/mint.png', [option]: address };
      try {
        await window.tidegleamPackage.createTidegleam(target, options);
      } finally {
        if (target.children.length) throw new Error('a refused createTidegleam left a canvas');
        target.remove();
      }
    }, [option, address]);
    assert.ok(created?.isError && created.message.includes(option) && created.message.includes(address),
              `createTidegleam, ${option} ${why}: ${JSON.stringify(created)}`);
  }
  await page.evaluate(() => window.effects.water.showAlternate(false));
  const still = await shoot(page, '#water');
  assert.deepEqual(pictureMisses(still, pictures.light), []);
  assert.ok(largestChange(shown, still) <= 2, 'the picture changed');
  // The element says so by its error event.
  const detail = await bounded(page.evaluate(() => new Promise((done) => {
    const element = document.createElement('tidegleam-water');
    element.addEventListener('error', (event) => done(String(event.detail?.message)));
    element.setAttribute('background', '/pictures/lost.png');
    element.style.cssText = 'width:120px;height:160px';
    document.getElementById('stage').append(element);
  })), 'the element\'s error event');
  assert.match(detail, /background/);
  assert.match(detail, /\/pictures\/lost\.png/);
  assert.deepEqual(page.faults.filter((fault) => !/Failed to load resource|CORS/.test(fault)), []);
  await page.context().close();
});

// Every kind of picture a page may hand in, made in the page from a
// picture's URL.
const pictureKinds = {
  'a URL string': (url) => url,
  'a URL object': (url) => new URL(url, location.href),
  'a loaded HTMLImageElement': async (url) => {
    const image = new Image();
    image.src = url;
    await image.decode();
    return image;
  },
  'an HTMLImageElement still loading': (url) => {
    const image = new Image();
    image.src = url;
    return image;
  },
  'an HTMLCanvasElement': async (url) => {
    const image = new Image();
    image.src = url;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    canvas.getContext('2d').drawImage(image, 0, 0);
    return canvas;
  },
  'an ImageBitmap': async (url) => createImageBitmap(await (await fetch(url)).blob()),
  'an ImageData': async (url) => {
    const bitmap = await createImageBitmap(await (await fetch(url)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height);
  },
  'a Blob': async (url) => (await fetch(url)).blob(),
};

test('each kind of picture source is shown, by createTidegleam and by set', async () => {
  const page = await browser.open();
  await page.evaluate(() => document.getElementById('hero').remove());
  const names = ['mint', 'light'];
  let k = 0;
  for (const [kind, make] of Object.entries(pictureKinds)) {
    const name = names[k++ % 2];
    const made = `(${make})(${JSON.stringify(pictureUrl(name))})`;
    if (k === 1) {
      await page.evaluate(`(async () => {
        const target = document.createElement('div');
        target.id = 'kinds';
        target.style.cssText = 'width:240px;height:320px';
        document.getElementById('stage').append(target);
        window.effects = { kinds: await window.tidegleamPackage.createTidegleam(target, { background: await ${made} }) };
      })()`);
    } else {
      await page.evaluate(`(async () => window.effects.kinds.set({ background: await ${made} }))()`);
    }
    const shown = await shootUntil(page, '#kinds', (frame) => pictureMisses(frame, pictures[name]).length === 0);
    assert.deepEqual(pictureMisses(shown, pictures[name]), [], kind);
  }
  assert.deepEqual(page.faults, []);
  await page.context().close();
});

test('with autoFrames false only drawFrame draws; set settles with the picture ready for the next drawFrame', async () => {
  const page = await browser.open();
  await page.evaluate(() => document.getElementById('hero').remove());
  await createInstance(page, 'manual', { background: pictureUrl('light'), autoFrames: false });
  const draws = await drawsOf(page, 'manual');
  await page.evaluate(() => window.effects.manual.drop(2, 2));  // its ripple far from the samples in a frame
  await page.waitForTimeout(1000);
  assert.equal(await drawsOf(page, 'manual'), draws, 'it drew by itself');
  // In one task: the set settles, a frame is drawn and read back.
  const frame = await page.evaluate(async (url) => {
    const effect = window.effects.manual;
    const before = effect.frameCount;
    await effect.set({ background: url });
    effect.drawFrame();
    const rgba = effect.readPixels();
    return { width: effect.width, height: effect.height, frames: effect.frameCount - before, rgba: Array.from(rgba) };
  }, pictureUrl('mint'));
  assert.equal(frame.frames, 1);
  assert.equal(frame.rgba.length, 4 * frame.width * frame.height);
  assert.deepEqual(pictureMisses({ ...frame, rgba: Uint8Array.from(frame.rgba) }, pictures.mint), []);
  assert.ok(await drawsOf(page, 'manual') > draws, 'drawFrame drew nothing');
  assert.deepEqual(page.faults, []);
  await page.context().close();
});

test('the latest picture asked for wins over an earlier one that arrives later', async () => {
  // The mint picture is held back a second by the network.
  const page = await browser.open({}, (context) => context.route(/mint\.png$/, async (route) => {
    await new Promise((done) => setTimeout(done, 1000));
    await route.continue();
  }));
  await page.evaluate(() => document.getElementById('hero').remove());
  await createInstance(page, 'race', { background: pictureUrl('light') });
  const mintArrived = page.waitForEvent('requestfinished', (request) => request.url().endsWith('/mint.png'));
  await page.evaluate(async () => {
    const effect = window.effects.race;
    const slow = effect.set({ background: '/pictures/mint.png' });
    await effect.set({ background: '/pictures/dusk.png' });
    window.slow = slow.catch(() => {});
  });
  await mintArrived;
  await bounded(page.evaluate(() => window.slow), 'the earlier set');
  await page.waitForTimeout(1000);
  const shown = await shootUntil(page, '#race', (frame) => pictureMisses(frame, pictures.dusk).length === 0);
  assert.deepEqual(pictureMisses(shown, pictures.dusk), []);
  assert.deepEqual(page.faults, []);
  await page.context().close();
});

// Drawing buffer = CSS box x min(devicePixelRatio, maxPixelRatio), rounded.
const sizings = [
  { dpr: 1, maxPixelRatio: undefined, from: [240, 320], to: [300, 200], ratio: 1 },
  { dpr: 2, maxPixelRatio: undefined, from: [240, 320], to: [180, 240], ratio: 2 },
  { dpr: 2, maxPixelRatio: 1, from: [240, 320], to: [180, 240], ratio: 1 },
  { dpr: 2, maxPixelRatio: 1.5, from: [150, 200], to: [201, 100], ratio: 1.5 },
  { dpr: 2, maxPixelRatio: undefined, from: [150, 200], to: [180, 240], ratio: 2, element: true },
];

// A chromium whose screen has two device pixels a CSS pixel.
let hiDpi;
after(async () => { await hiDpi?.close(); });

for (const { dpr, maxPixelRatio, from, to, ratio, element } of sizings) {
  test(`at device pixel ratio ${dpr}, maxPixelRatio ${maxPixelRatio ?? 'default'}: a resize of ` +
       `${element ? '<tidegleam-water>' : 'the target'} ` +
       `from ${from.join(' x ')} to ${to.join(' x ')} changes the drawing buffer`, async () => {
    let page;
    if (dpr === 1) {
      page = await browser.open();
    } else {
      hiDpi ??= await openPackageBrowser(built.dist, [`--force-device-scale-factor=${dpr}`]);
      page = await hiDpi.open({ viewport: null });
    }
    assert.equal(await page.evaluate(() => devicePixelRatio), dpr);
    await page.evaluate(() => document.getElementById('hero').remove());
    const options = { background: pictureUrl('light') };
    if (maxPixelRatio !== undefined) options.maxPixelRatio = maxPixelRatio;
    if (element) {
      await page.evaluate((from) => {
        const water = document.createElement('tidegleam-water');
        water.id = 'sized';
        water.setAttribute('background', '/pictures/light.png');
        water.style.cssText = `width:${from[0]}px;height:${from[1]}px`;
        document.getElementById('stage').append(water);
      }, from);
      await elementReady(page, '#sized');
      await page.evaluate(() => { window.effects = { sized: document.getElementById('sized').effect }; });
    } else {
      await createInstance(page, 'sized', options, { size: from });
    }
    const buffer = () => page.evaluate(() => {
      const { canvas, width, height } = window.effects.sized;
      return { canvas: [canvas.width, canvas.height], surface: [width, height] };
    });
    const expect = (size) => size.map((v) => Math.round(v * ratio));
    await page.waitForFunction((want) => window.effects.sized.canvas.width === want[0] &&
                                        window.effects.sized.canvas.height === want[1], expect(from));
    assert.deepEqual(await buffer(), { canvas: expect(from), surface: expect(from) });
    // Touches are in CSS pixels of the box, handed on in surface pixels.
    const touch = await bounded(page.evaluate(() => new Promise((done) => {
      const effect = window.effects.sized;
      effect.addEventListener('touch', (event) => done(event.detail), { once: true });
      effect.touch('down', 10, 20);
      effect.touch('up', 10, 20);
    })), 'the touch event');
    assert.ok(Math.abs(touch.x - 10 * ratio) <= 1 && Math.abs(touch.y - 20 * ratio) <= 1, JSON.stringify(touch));
    // And so are the pointer's.
    const box = await page.locator('#sized').boundingBox();
    await page.evaluate(() => {
      window.pointed = new Promise((done) => window.effects.sized.addEventListener('touch',
        (event) => done(event.detail), { once: true }));
    });
    await page.mouse.click(box.x + 30, box.y + 40);
    const pointer = await bounded(page.evaluate(() => window.pointed), 'the pointer\'s touch event');
    assert.ok(Math.abs(pointer.x - 30 * ratio) <= 1 && Math.abs(pointer.y - 40 * ratio) <= 1, JSON.stringify(pointer));
    await page.evaluate((to) => {
      window.resized = new Promise((done) => window.effects.sized.addEventListener('resize',
        (event) => done(event.detail)));
      Object.assign(document.getElementById('sized').style, { width: `${to[0]}px`, height: `${to[1]}px` });
    }, to);
    const detail = await bounded(page.evaluate(() => window.resized), 'the resize event');
    await page.waitForFunction((want) => window.effects.sized.canvas.width === want[0] &&
                                        window.effects.sized.canvas.height === want[1], expect(to));
    assert.deepEqual(await buffer(), { canvas: expect(to), surface: expect(to) });
    assert.deepEqual([detail.width, detail.height], expect(to));
    if (to[0] * 4 === to[1] * 3) {  // the picture's aspect: it is shown as it is
      const shown = await shootUntil(page, '#sized', (frame) => pictureMisses(frame, pictures.light).length === 0);
      assert.deepEqual(pictureMisses(shown, pictures.light), []);
    }
    assert.deepEqual(page.faults, []);
    await page.context().close();
  });
}

// Ways an effect that moves stops drawing, and how it comes back.
const pauses = [
  { how: 'scrolled off-screen', away: () => window.scrollTo(0, 4000), back: () => window.scrollTo(0, 0) },
  { how: 'paused', away: () => window.effects.away.pause(), back: () => window.effects.away.resume() },
];

for (const { how, away, back } of pauses) {
  test(`an effect ${how} draws nothing, and draws again when back`, async () => {
    const page = await browser.open();
    await page.evaluate(() => document.getElementById('hero').remove());
    await createInstance(page, 'away', { background: pictureUrl('light') });
    await page.evaluate(() => {
      const spacer = document.createElement('div');
      spacer.style.height = '5000px';
      document.getElementById('stage').append(spacer);
    });
    await untilStill(page, 'away');
    const draws = () => drawsOf(page, 'away');
    let count = await draws();
    await page.evaluate(() => window.effects.away.drop(120, 160));
    await page.waitForFunction((n) => window.drawCounter.of(window.effects.away.canvas) > n, count);
    await page.evaluate(away);
    // An observer's word comes a frame or so later: wait till the draws stop.
    for (let previous = -1; (count = await draws()) !== previous;) {
      previous = count;
      await page.waitForTimeout(1000);
    }
    await page.evaluate(() => window.effects.away.drop(60, 240));
    const animationFrames = await page.evaluate(() => window.drawCounter.animationFrames());
    await page.waitForTimeout(3000);
    assert.equal(await draws(), count, `draw calls while ${how}`);
    assert.equal(await page.evaluate(() => window.drawCounter.animationFrames()), animationFrames,
                 `animation frames while ${how}`);
    assert.equal(await isStill(page, 'away'), false, 'it stopped by being still');
    await page.evaluate(back);
    await page.waitForFunction((n) => window.drawCounter.of(window.effects.away.canvas) > n, count);
    assert.deepEqual(page.faults, []);
    await page.context().close();
  });
}

// The user's setting (emulated), the option, a switch of the setting after
// the effect was made, and whether a drag then moves the water.
const motions = [
  { media: 'reduce', option: undefined, moves: false },
  { media: 'reduce', option: 'no-preference', moves: true },
  { media: 'no-preference', option: 'reduce', moves: false },
  { media: 'no-preference', option: 'auto', moves: true },
  { media: 'no-preference', option: 'auto', switchTo: 'reduce', moves: false },
];

for (const { media, option, switchTo, moves } of motions) {
  test(`prefers-reduced-motion ${media}${switchTo ? ` then ${switchTo}` : ''}, reducedMotion ` +
       `${option ?? 'default'}: a drag ${moves ? 'moves' : 'leaves still'} the shown picture`, async () => {
    const page = await browser.open({ reducedMotion: media });
    await page.evaluate(() => document.getElementById('hero').remove());
    const options = { background: pictureUrl('light') };
    if (option) options.reducedMotion = option;
    await createInstance(page, 'calm', options);
    if (switchTo) await page.emulateMedia({ reducedMotion: switchTo });
    await untilStill(page, 'calm');
    const before = await shootUntil(page, '#calm', (frame) => pictureMisses(frame, pictures.light).length === 0);
    assert.deepEqual(pictureMisses(before, pictures.light), []);
    const path = line([20, 60], [200, 260], 10);
    await mouseDrag(page, '#calm', path);
    if (moves) {
      const after = await shootUntil(page, '#calm', (frame) => changeAlong(before, frame, path) > 20);
      assert.ok(changeAlong(before, after, path) > 20, 'the drag did not move the water');
    } else {
      await page.waitForTimeout(1500);
      const after = await shoot(page, '#calm');
      assert.ok(largestChange(before, after) <= 2, `the picture moved by ${largestChange(before, after)}`);
      assert.equal(await isStill(page, 'calm'), true, 'not still after a drag with reduced motion');
    }
    assert.deepEqual(page.faults, []);
    await page.context().close();
  });
}

// Bad arguments: the error's type and what its message must name.
const misuses = [
  ['ink not a boolean', (t, p) => p.createTidegleam(t, { background: p.url, ink: 'yes' }), 'TypeError', [/ink/]],
  ['background a number', (t, p) => p.createTidegleam(t, { background: 42 }), 'TypeError', [/background/]],
  ['no background', (t, p) => p.createTidegleam(t, {}), 'TypeError', [/background/]],
  ['inkColor a number', (t, p) => p.createTidegleam(t, { background: p.url, inkColor: 5 }), 'TypeError', [/inkColor/]],
  ['inkColor not a colour', (t, p) => p.createTidegleam(t, { background: p.url, inkColor: 'wet' }), null, [/inkColor/]],
  ['inkColor out of 0..1', (t, p) => p.createTidegleam(t, { background: p.url, inkColor: [2, 0, 0] }), 'RangeError',
   [/inkColor/, /0/, /1/]],
  ['maxPixelRatio 0', (t, p) => p.createTidegleam(t, { background: p.url, maxPixelRatio: 0 }), 'RangeError',
   [/maxPixelRatio/]],
  ['maxPixelRatio 17', (t, p) => p.createTidegleam(t, { background: p.url, maxPixelRatio: 17 }), 'RangeError',
   [/maxPixelRatio/, /16/]],
  ['frameRate 45', (t, p) => p.createTidegleam(t, { background: p.url, frameRate: 45 }), 'RangeError',
   [/frameRate/, /60/, /30/]],
  ['refractiveIndex 5', (t, p) => p.createTidegleam(t, { background: p.url, shading: { refractiveIndex: 5 } }),
   'RangeError', [/refractiveIndex/, /0\.5/, /3/]],
  ['exponent -1', (t, p) => p.createTidegleam(t, { background: p.url, shading: { exponent: -1 } }), 'RangeError',
   [/exponent/, /1000/]],
  ['fresnel a string', (t, p) => p.createTidegleam(t, { background: p.url, shading: { fresnel: '1' } }), 'TypeError',
   [/fresnel/]],
  ['reducedMotion unknown', (t, p) => p.createTidegleam(t, { background: p.url, reducedMotion: 'less' }), null,
   [/reducedMotion/, /no-preference/]],
  ['unknown option', (t, p) => p.createTidegleam(t, { background: p.url, backgroud: p.url }), 'TypeError',
   [/backgroud/, /background/, /inkColor/, /maxPixelRatio/]],
  ['unknown shading value', (t, p) => p.createTidegleam(t, { background: p.url, shading: { gloss: 1 } }), 'TypeError',
   [/gloss/, /refractiveIndex/, /exponent/]],
  ['target null', (t, p) => p.createTidegleam(null, { background: p.url }), 'TypeError', [/target/i]],
  ['target a selector string', (t, p) => p.createTidegleam('#stage', { background: p.url }), 'TypeError', [/target/i]],
  ['target a plain object', (t, p) => p.createTidegleam({}, { background: p.url }), 'TypeError', [/target/i]],
  ['target the document', (t, p) => p.createTidegleam(document, { background: p.url }), 'TypeError', [/target/i]],
  ['touch action unknown', (t, p) => p.live.touch('press', 1, 1), null, [/press/, /down/]],
  ['touch x not a number', (t, p) => p.live.touch('down', 'left', 1), 'TypeError', [/x/]],
  ['set ink not a boolean', (t, p) => p.live.set({ ink: 1 }), 'TypeError', [/ink/]],
  ['set blend out of range', (t, p) => p.live.set({ shading: { blend: 11 } }), 'RangeError', [/blend/, /10/]],
  ['set unknown option', (t, p) => p.live.set({ colour: 'red' }), 'TypeError', [/colour/, /inkColor/]],
];

test('bad arguments throw or reject with the error type that names the option, its range or the known names', async () => {
  const page = await browser.open();
  await page.evaluate(() => document.getElementById('hero').remove());
  await createInstance(page, 'live', { background: pictureUrl('light') });
  for (const [what, call, type, names] of misuses) {
    const error = await failure(page, `async () => {
      const target = document.createElement('div');
      target.style.cssText = 'width:60px;height:80px';
      document.getElementById('stage').append(target);
      const p = { ...window.tidegleamPackage, url: '/pictures/light.png', live: window.effects.live };
      try {
        await (${call})(target, p);
      } finally {
        const left = target.children.length;
        target.remove();
        if (left) throw new Error('a refused call left a canvas');
      }
    }`);
    assert.ok(error, `${what}: no error`);
    if (type) assert.equal(error.name, type, `${what}: ${error.name}: ${error.message}`);
    else assert.ok(['TypeError', 'RangeError'].includes(error.name), `${what}: ${error.name}: ${error.message}`);
    for (const name of names) assert.match(error.message, name, `${what}: "${error.message}"`);
  }
  // The live effect is as it was.
  const shown = await shootUntil(page, '#live', (frame) => pictureMisses(frame, pictures.light).length === 0);
  assert.deepEqual(pictureMisses(shown, pictures.light), []);
  assert.deepEqual(page.faults, []);
  await page.context().close();
});

// Attribute values the element refuses by its error event: the error's type
// (either where an enumeration is refused) and what it must name.
const badAttributes = [
  ['max-pixel-ratio', '0', 'RangeError', /maxPixelRatio|max-pixel-ratio/],
  ['frame-rate', '45', 'RangeError', /frameRate|frame-rate/],
  ['refractive-index', '9', 'RangeError', /refractiveIndex|refractive-index/],
  ['exponent', 'shiny', null, /exponent/],
  ['ink-color', 'wet', null, /inkColor|ink-color/],
  ['reduced-motion', 'less', null, /reducedMotion|reduced-motion/],
];

test('the element applies attribute changes as set does and fires error for bad values', async () => {
  const page = await browser.open();
  await elementReady(page, '#hero');
  const showing = async (picture) => {
    const shown = await shootUntil(page, '#hero', (frame) => pictureMisses(frame, picture).length === 0);
    assert.deepEqual(pictureMisses(shown, picture), []);
  };
  await showing(pictures.light);
  await page.evaluate(() => document.getElementById('hero').setAttribute('background', '/pictures/mint.png'));
  await showing(pictures.mint);
  await page.evaluate(() => {
    const hero = document.getElementById('hero');
    hero.setAttribute('alternate-background', '/pictures/dusk.png');
    hero.setAttribute('show-alternate', '');
  });
  await showing(pictures.dusk);
  await page.evaluate(() => document.getElementById('hero').removeAttribute('show-alternate'));
  await showing(pictures.mint);
  for (const [attribute, value, type, names] of badAttributes) {
    const detail = await bounded(page.evaluate(([attribute, value]) => new Promise((done) => {
      const hero = document.getElementById('hero');
      hero.addEventListener('error', (event) => done({ name: event.detail?.constructor?.name,
                                                        message: String(event.detail?.message) }), { once: true });
      hero.setAttribute(attribute, value);
    }), [attribute, value]), 'the element\'s error event');
    const what = `${attribute}="${value}"`;
    if (type) assert.equal(detail.name, type, `${what}: ${JSON.stringify(detail)}`);
    else assert.ok(['TypeError', 'RangeError'].includes(detail.name), `${what}: ${JSON.stringify(detail)}`);
    assert.match(detail.message, names, what);
    await page.evaluate((attribute) => document.getElementById('hero').removeAttribute(attribute), attribute);
  }
  await showing(pictures.mint);
  assert.deepEqual(page.faults, []);
  await page.context().close();
});

test('a finger tap on the touchscreen ripples the element', async () => {
  const page = await browser.open({ hasTouch: true });
  await elementReady(page, '#hero');
  await untilStill(page, 'hero');
  const before = await shootUntil(page, '#hero', (frame) => pictureMisses(frame, pictures.light).length === 0);
  await page.evaluate(() => {
    window.actions = [];
    document.getElementById('hero').effect.addEventListener('touch', (event) => window.actions.push(event.detail.action));
  });
  const box = await page.locator('#hero').boundingBox();
  await page.touchscreen.tap(box.x + 60, box.y + 70);
  const near = [[60, 70], [54, 70], [66, 70], [60, 64], [60, 76]];
  const after = await shootUntil(page, '#hero', (frame) => changeAlong(before, frame, near) > 20);
  assert.ok(changeAlong(before, after, near) > 20, 'the tap did not ripple the water');
  const actions = await page.evaluate(() => window.actions);
  assert.equal(actions[0], 'down', actions.join(' '));
  assert.equal(actions.at(-1), 'up', actions.join(' '));
  assert.deepEqual(page.faults, []);
  await page.context().close();
});

test('a lost WebGL context is said by its event and comes back drawing the picture', async () => {
  const page = await browser.open();
  await page.evaluate(() => document.getElementById('hero').remove());
  await createInstance(page, 'lost', { background: pictureUrl('light') });
  await untilStill(page, 'lost');
  await page.evaluate(() => {
    const effect = window.effects.lost;
    const gl = effect.canvas.getContext('webgl2') || effect.canvas.getContext('webgl');
    window.loseContext = gl.getExtension('WEBGL_lose_context');
    window.lostEvent = new Promise((done) => effect.addEventListener('contextlost', done, { once: true }));
    window.restoredEvent = new Promise((done) => effect.addEventListener('contextrestored', done, { once: true }));
    window.loseContext.loseContext();
  });
  await bounded(page.evaluate(() => window.lostEvent), 'the contextlost event');
  await page.evaluate(() => window.loseContext.restoreContext());
  await bounded(page.evaluate(() => window.restoredEvent), 'the contextrestored event');
  await assertShowsAndRipples(page, '#lost', pictures.light);
  assert.deepEqual(page.faults, []);
  await page.context().close();
});

test('a box resized while its context is lost is drawn at its new size when the context comes back', async () => {
  const page = await browser.open();
  await page.evaluate(() => document.getElementById('hero').remove());
  await createInstance(page, 'regrown', { background: pictureUrl('light') });
  await untilStill(page, 'regrown');
  await page.evaluate(() => {
    const effect = window.effects.regrown;
    window.loseContext = effect.canvas.getContext('webgl').getExtension('WEBGL_lose_context');
    window.lostEvent = new Promise((done) => effect.addEventListener('contextlost', done, { once: true }));
    window.restoredEvent = new Promise((done) => effect.addEventListener('contextrestored', done, { once: true }));
    window.loseContext.loseContext();
  });
  await bounded(page.evaluate(() => window.lostEvent), 'the contextlost event');
  await page.evaluate(() => { document.getElementById('regrown').style.width = '220px'; });
  await bounded(page.waitForFunction(() => window.effects.regrown.width === 220), 'the resize while lost');
  await page.evaluate(() => window.loseContext.restoreContext());
  await bounded(page.evaluate(() => window.restoredEvent), 'the contextrestored event');
  const size = await page.evaluate(() => [window.effects.regrown.canvas.width, window.effects.regrown.canvas.height]);
  assert.deepEqual(size, [220, 320]);
  await assertShowsAndRipples(page, '#regrown', pictures.light);
  assert.deepEqual(page.faults, []);
  await page.context().close();
});

test('two createTidegleam calls at once on one canvas make one effect; the other rejects saying so', async () => {
  const page = await browser.open();
  await page.evaluate(() => document.getElementById('hero').remove());
  const outcomes = await bounded(page.evaluate(async () => {
    const canvas = document.createElement('canvas');
    canvas.id = 'shared';
    canvas.style.cssText = 'width:240px;height:320px;display:block';
    document.getElementById('stage').append(canvas);
    const create = () => window.tidegleamPackage.createTidegleam(canvas, { background: '/pictures/light.png' });
    const settled = await Promise.allSettled([create(), create()]);
    window.effects = { shared: settled.find((s) => s.status === 'fulfilled')?.value };
    return settled.map((s) => (s.status === 'fulfilled' ? 'effect' : String(s.reason?.message)));
  }), 'two createTidegleam calls on one canvas');
  assert.equal(outcomes.filter((o) => o === 'effect').length, 1, JSON.stringify(outcomes));
  assert.ok(outcomes.some((o) => /already has an effect/.test(o)), JSON.stringify(outcomes));
  await assertShowsAndRipples(page, '#shared', pictures.light);
  assert.deepEqual(page.faults, []);
  await page.context().close();
});

test('a picture beyond the texture limit is scaled down to fit with one console warning', async () => {
  const page = await browser.open();
  await page.evaluate(() => document.getElementById('hero').remove());
  const limit = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl');
    return gl.getParameter(gl.MAX_TEXTURE_SIZE);
  });
  // Twice the limit wide, eight to one: its left half blue, its right half orange.
  await page.evaluate(async (limit) => {
    const picture = document.createElement('canvas');
    picture.width = 2 * limit;
    picture.height = limit / 4;
    const context = picture.getContext('2d');
    context.fillStyle = 'rgb(40, 70, 220)';
    context.fillRect(0, 0, limit, picture.height);
    context.fillStyle = 'rgb(250, 150, 30)';
    context.fillRect(limit, 0, limit, picture.height);
    const target = document.createElement('div');
    target.id = 'wide';
    target.style.cssText = 'width:480px;height:60px';
    document.getElementById('stage').append(target);
    window.effects = { wide: await window.tidegleamPackage.createTidegleam(target, { background: picture }) };
  }, limit);
  await untilStill(page, 'wide');
  const near = (frame, x, rgb) => {
    const at = 4 * (30 * frame.width + x);
    return rgb.every((value, c) => Math.abs(frame.rgba[at + c] - value) <= 40);
  };
  const shown = await shootUntil(page, '#wide', (frame) => near(frame, 120, [40, 70, 220]) &&
                                                          near(frame, 360, [250, 150, 30]));
  assert.ok(near(shown, 120, [40, 70, 220]) && near(shown, 360, [250, 150, 30]), 'the halves are not shown');
  assert.equal(page.warnings.length, 1, page.warnings.join('\n'));
  assert.deepEqual(page.faults, []);
  await page.context().close();
});

// What a browser may lack, and what the error must say.
const lacks = [
  {
    what: 'WebGL',
    prepare: (context) => context.addInitScript(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return /webgl/.test(type) ? null : getContext.call(this, type, ...rest);
      };
    }),
    says: /WebGL/,
  },
  {
    what: 'the module (its wasm cannot be fetched)',
    prepare: (context) => context.route(/\.wasm$/, (route) => route.abort()),
    says: /module .*\.wasm/,
  },
];

for (const { what, prepare, says } of lacks) {
  test(`without ${what} the element shows its fallback and fires error, and createTidegleam rejects`, async () => {
    const page = await browser.open({}, prepare);
    await page.locator('#fallback').waitFor({ state: 'visible' });
    const error = await failure(page, () => {
      const target = document.createElement('div');
      target.style.cssText = 'width:60px;height:80px';
      document.getElementById('stage').append(target);
      return window.tidegleamPackage.createTidegleam(target, { background: '/pictures/light.png' });
    });
    assert.ok(error?.isError, JSON.stringify(error));
    assert.match(error.message, says);
    // The element's error event, seen by an element made now.
    const detail = await bounded(page.evaluate(() => new Promise((done) => {
      const element = document.createElement('tidegleam-water');
      element.addEventListener('error', (event) => done(String(event.detail?.message)));
      element.setAttribute('background', '/pictures/light.png');
      element.innerHTML = '<p id="later">no water</p>';
      document.getElementById('stage').append(element);
    })), 'the element\'s error event');
    assert.match(detail, says);
    assert.equal(await page.locator('#fallback').isVisible(), true);
    assert.equal(await page.locator('#later').isVisible(), true);
    await page.context().close();
  });
}
