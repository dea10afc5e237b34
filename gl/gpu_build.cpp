#include "gl/gpu_build.h"

void buildGpuObjects(EffectState&, bool) {}
