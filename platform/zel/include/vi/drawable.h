// The host framework's drawable objects, the camera matrices they share, and
// the model object a scene carries.
#pragma once

#include <vector>

#include "vi/export.h"

namespace vi {

class VI_EXPORT Drawable {
public:
    Drawable() = default;
    virtual ~Drawable() = default;
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;
    virtual void draw() {}

    // 4 x 4, column-major (element 12 is the x translation).
    static float mIdentityMatrix[16];
    static float mViewMatrix[16];
    static float mProjectionMatrix[16];
};

class VI_EXPORT ModelObject {
public:
    // Allocates the model matrix (identity); the block is freed with the object.
    ModelObject();

    std::vector<float> mModelMatrix;  // 16 floats, column-major
};

}  // namespace vi
