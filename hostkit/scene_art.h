// The preview's built-in pictures, generated so it runs with no files: a
// photo-like lock-screen background (a mountain lake under a sky with clouds,
// a pebble shore, film grain), its night variant for the alternate slot, and a
// water highlight texture of caustic lines.
#pragma once

#include "hostkit/image.h"

Image generateBackground(int width, int height);
Image generateNightBackground(int width, int height);
Image generateWaterTexture(int size);
