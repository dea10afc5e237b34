// A TypeScript user of the package: what it must accept, and (by the
// expect-error lines at the end) what its types must refuse.
import { createTidegleam, type Tidegleam, type TidegleamOptions } from 'tidegleam';
import 'tidegleam/element';

const options: TidegleamOptions = {
  background: '/pictures/light.png',
  alternateBackground: new URL('/pictures/mint.png', location.href),
  waterTexture: new ImageData(4, 4),
  ink: true,
  inkColor: [0.1, 0.8, 0.3],
  shading: { refractiveIndex: 1.5, blend: 1, alphaRatio1: 0.2, alphaRatio2: 0, fresnel: 1, specular: 3, exponent: 40 },
  interactive: true,
  maxPixelRatio: 1.5,
  frameRate: 30,
  reducedMotion: 'auto',
};

export async function start(host: HTMLElement): Promise<Tidegleam> {
  const effect = await createTidegleam(host, options);
  effect.touch('down', 10, 20);
  effect.touch('move', 12, 22, 0.8);
  effect.touch('up', 12, 22);
  effect.drop(40, 50);
  effect.clearInk();
  await effect.set({ ink: false, inkColor: '#3af', background: new Blob() });
  effect.showAlternate(true);
  effect.pause();
  effect.resume();
  effect.addEventListener('touch', (event) => {
    const where: [number, number] = [event.detail.x, event.detail.y];
    console.log(event.detail.action, where);
  });
  effect.addEventListener('error', (event) => console.log(event.detail.message));
  effect.addEventListener('resize', (event) => console.log(event.detail.width * event.detail.height));
  effect.addEventListener('still', () => console.log(effect.isStill, effect.frameCount));
  const canvas: HTMLCanvasElement = effect.canvas;
  canvas.title = 'water';
  effect.destroy();
  const gone: boolean = effect.destroyed;
  console.log(gone);
  return effect;
}

const water = document.createElement('tidegleam-water');
water.setAttribute('background', '/pictures/light.png');
water.addEventListener('ready', (event) => {
  const effect: Tidegleam = event.detail;
  effect.drop(1, 1);
});
water.addEventListener('error', (event) => console.log(event.detail.message));
const maybe: Tidegleam | null = water.effect;
console.log(maybe);

declare const effect: Tidegleam;
// @ts-expect-error no such touch action
effect.touch('press', 1, 2);
// @ts-expect-error frameRate is 60 or 30
export const fast: TidegleamOptions = { frameRate: 120 };
// @ts-expect-error inkColor has three channels
export const dim: TidegleamOptions = { inkColor: [1, 0] };
// @ts-expect-error no option of that name
export const typo: TidegleamOptions = { backgroud: 'x.png' };
// @ts-expect-error reducedMotion takes three words
export const calm: TidegleamOptions = { reducedMotion: 'less' };
// @ts-expect-error the state is read only
effect.isStill = true;
// @ts-expect-error set takes options
void effect.set('ink');
