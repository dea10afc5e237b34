// Symbols that the host framework library exports.
#pragma once

#define VI_EXPORT __attribute__((visibility("default")))
