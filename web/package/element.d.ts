// Types of tidegleam/element: the <tidegleam-water> element.
import type { Tidegleam } from './tidegleam.js';

export interface TidegleamWaterEventMap {
  /** The effect runs; detail and .effect are it. */
  ready: CustomEvent<Tidegleam>;
  /** The effect could not be made, or a picture or value given could not be taken. */
  error: CustomEvent<Error>;
}

export declare class TidegleamWaterElement extends HTMLElement {
  /** The effect, after the ready event; null before and after it is disconnected. */
  readonly effect: Tidegleam | null;
  addEventListener<K extends keyof TidegleamWaterEventMap>(type: K,
    listener: (this: TidegleamWaterElement, event: TidegleamWaterEventMap[K]) => void,
    options?: boolean | AddEventListenerOptions): void;
  addEventListener(type: string, listener: EventListenerOrEventListenerObject,
    options?: boolean | AddEventListenerOptions): void;
}

declare global {
  interface HTMLElementTagNameMap {
    'tidegleam-water': TidegleamWaterElement;
  }
}
