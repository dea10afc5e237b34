// The host framework's texture registry: for each EGL context, the textures it
// has loaded, by name. Shared with the framework and not synchronised: use it
// on the rendering thread only.
#pragma once

#include <EGL/egl.h>

#include <cstdint>
#include <map>
#include <string>

#include "vi/export.h"

namespace vi {

struct TextureRecord {
    uint32_t handle = 0;  // GL texture name in the entry's context
};

using ContextTextures = std::map<std::string, TextureRecord>;
using TextureRegistry = std::map<EGLContext, ContextTextures>;

}  // namespace vi

extern VI_EXPORT vi::TextureRegistry gTextureMap;
