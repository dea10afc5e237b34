// Types of the tidegleam package: createTidegleam and the effect it makes.

/** What a picture option takes: a URL (string or URL), an image, a canvas, a bitmap, pixels or an encoded file. */
export type PictureSource =
  | string
  | URL
  | HTMLImageElement
  | SVGImageElement
  | HTMLCanvasElement
  | OffscreenCanvas
  | HTMLVideoElement
  | ImageBitmap
  | ImageData
  | Blob;

/** The water's shading, the preview's values and ranges. */
export interface Shading {
  /** 0.5 to 3, default 1.33. */
  refractiveIndex?: number;
  /** 0 to 10, default 1. */
  blend?: number;
  /** 0 to 10, default 0.2. */
  alphaRatio1?: number;
  /** 0 to 10, default 0 (accepted; no effect on the picture). */
  alphaRatio2?: number;
  /** 0 to 100, default 1. */
  fresnel?: number;
  /** 0 to 100, default 3. */
  specular?: number;
  /** 0 to 1000, default 20. */
  exponent?: number;
}

export interface TidegleamOptions {
  /** The picture under the water (required by createTidegleam). */
  background?: PictureSource;
  /** The picture shown instead by showAlternate(true); without it, the background. */
  alternateBackground?: PictureSource;
  /** The highlight texture on the water; without it, small generated caustics. */
  waterTexture?: PictureSource;
  /** Ink dropped by the finger (default true). */
  ink?: boolean;
  /** A CSS colour or [r, g, b] in 0..1 (default [0.95, 0.35, 0.55]). */
  inkColor?: string | [number, number, number];
  shading?: Shading;
  /** Pointer events on the canvas are touches (default true). */
  interactive?: boolean;
  /** The device pixel ratio used at most (default 2; greater than 0). */
  maxPixelRatio?: number;
  /** Frames a second at most (default 60). */
  frameRate?: 60 | 30;
  /** "auto" (default) follows prefers-reduced-motion; "reduce": a still picture, touches ignored. */
  reducedMotion?: 'auto' | 'reduce' | 'no-preference';
  /** Frames paced by the display (default true); false: only drawFrame() draws. */
  autoFrames?: boolean;
}

export type TouchAction = 'down' | 'move' | 'up' | 'cancel';

export interface TouchDetail {
  action: TouchAction;
  /** Surface pixels, y down. */
  x: number;
  y: number;
  pressure: number;
  /** frameCount when it was queued: the next frame takes it. */
  frame: number;
}

export interface TidegleamEventMap {
  still: Event;
  wake: Event;
  error: CustomEvent<Error>;
  contextlost: Event;
  contextrestored: Event;
  touch: CustomEvent<TouchDetail>;
  resize: CustomEvent<{ width: number; height: number }>;
}

export declare class Tidegleam extends EventTarget {
  private constructor();
  /** The canvas drawn into (made inside the target unless the target was one). */
  readonly canvas: HTMLCanvasElement;
  /** True while no frame can differ from the last one: no frames are drawn. */
  readonly isStill: boolean;
  /** Library frames drawn since it was made. */
  readonly frameCount: number;
  /** The drawing buffer (the surface) in device pixels. */
  readonly width: number;
  readonly height: number;
  readonly destroyed: boolean;

  /** A touch at (x, y) in CSS pixels of the canvas's box; pressure 0..1 (default 0.5). */
  touch(action: TouchAction, x: number, y: number, pressure?: number): void;
  /** A tap at (x, y). */
  drop(x: number, y: number): void;
  clearInk(): void;
  /** Any options; settles when the pictures given are decoded and uploaded. */
  set(options: TidegleamOptions): Promise<void>;
  showAlternate(on: boolean): void;
  pause(): void;
  resume(): void;
  /** One library frame now, drawn. */
  drawFrame(): void;
  /** The drawing buffer as RGBA rows top to bottom (in the task that drew a frame). */
  readPixels(): Uint8Array;
  /** Removes its listeners, observers and the canvas it made, and releases its context and memory. */
  destroy(): void;

  addEventListener<K extends keyof TidegleamEventMap>(type: K,
    listener: (this: Tidegleam, event: TidegleamEventMap[K]) => void, options?: boolean | AddEventListenerOptions): void;
  addEventListener(type: string, listener: EventListenerOrEventListenerObject | null,
    options?: boolean | AddEventListenerOptions): void;
  removeEventListener<K extends keyof TidegleamEventMap>(type: K,
    listener: (this: Tidegleam, event: TidegleamEventMap[K]) => void, options?: boolean | EventListenerOptions): void;
  removeEventListener(type: string, listener: EventListenerOrEventListenerObject | null,
    options?: boolean | EventListenerOptions): void;
}

/**
 * An effect on target: a canvas, or any element (a canvas is made inside it to fill it).
 * Rejects with a TypeError or RangeError for bad options, an Error naming the option and URL
 * for a picture that cannot be had, and an Error when there is no WebGL.
 */
export declare function createTidegleam(target: Element, options: TidegleamOptions): Promise<Tidegleam>;

/** Starts downloading and compiling the module ahead of the first effect. */
export declare function compileCore(): Promise<WebAssembly.Module>;
