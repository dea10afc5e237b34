// What a web developer writes: the package's API and its element, imported
// by their npm names and bundled by Vite.
import { createTidegleam } from 'tidegleam';
import 'tidegleam/element';

window.tidegleamPackage = { createTidegleam };
document.body.dataset.loaded = 'true';
