// The demo's pictures made off the main thread: the demo parts' lake at dusk
// for the surface, the caustics and the lake at night, each posted (its
// pixels transferred, not copied) as soon as it is made, so that the page's
// first frame waits for none of them. Asked once with { width, height };
// answers { name, width, height, pixels } per picture (name the effect's
// option), or { problem } for a surface the demo parts refuse.
import createDemoParts from './demo_parts.js';

const loading = createDemoParts();

self.onmessage = async ({ data: { width, height } }) => {
  const parts = await loading;
  const problem = parts.UTF8ToString(parts._demoStart(width, height));
  if (problem) {
    self.postMessage({ problem });
    return;
  }
  // The background first (it is on screen), then the caustics over it, then
  // the alternate one, which needs the background's size.
  for (const [slot, name] of [[1, 'background'], [0, 'waterTexture'], [2, 'alternateBackground']]) {
    const pointer = parts._demoGenerate(slot, width, height);
    const w = parts._demoPictureWidth(slot), h = parts._demoPictureHeight(slot);
    const pixels = parts.HEAPU8.slice(pointer, pointer + w * h * 4).buffer;
    if (slot !== 1) parts._demoDropPicture(slot);
    self.postMessage({ name, width: w, height: h, pixels }, [pixels]);
  }
  parts._demoDropPicture(1);
};
