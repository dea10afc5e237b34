// The preview's picture files: PNG and JPEG in, PNG and animated WebP out,
// and the resampling and contact sheet of its outputs.
#pragma once

#include <string>
#include <vector>

#include "hostkit/image.h"

// Reads a PNG or JPEG file as RGBA. False with a message naming the file and
// what is wrong (missing, unreadable, not a PNG or JPEG, corrupt).
bool loadPicture(const std::string& path, Image& image, std::string& error);

bool writePng(const std::string& path, const Image& image, std::string& error);

// Area-averaged resampling to width x height (both at least 1).
Image resample(const Image& source, int width, int height);

// The frames in a grid, columns wide, each tile scaled to tileWidth x
// tileHeight, with a gap between tiles and each tile's label (frame number)
// in its corner.
Image contactSheet(const std::vector<const Image*>& tiles, const std::vector<int>& labels,
                   int columns, int tileWidth, int tileHeight);

// An animated WebP of the frames (all of one size), frameMs apart, looping.
bool writeAnimatedWebp(const std::string& path, const std::vector<Image>& frames, int frameMs,
                       std::string& error);
