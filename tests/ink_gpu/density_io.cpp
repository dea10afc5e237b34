/*
 * Converts between float fields and the two-byte fixed-point texels of the ink and velocity
 * textures, so that tests can set a render target and read it back as numbers. Both uploads encode
 * on the CPU and overwrite the whole texture, whose storage must already exist at the target's
 * size; reading goes through the framebuffer instead. Each leaves binding 0 behind.
 */
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "ink_gpu/ink_gpu_fixture.h"

float decodeDensity(uint8_t red, uint8_t green) {
    return 255.0f * (red / 255.0f) + green / 255.0f;
}

void encodeDensity(float value, uint8_t* red, uint8_t* green) {
    value = std::clamp(value, 0.0f, 254.0f);
    float whole = std::floor(value);
    long fraction = std::lround((value - whole) * 255.0f);
    if (fraction == 255) {  // rounds up to the next integer
        whole += 1.0f;
        fraction = 0;
    }
    *red = static_cast<uint8_t>(whole);
    *green = static_cast<uint8_t>(fraction);
}

void uploadDensity(const RenderTarget& target, const std::function<float(float u, float v)>& field) {
    // The zero fill matters: only red and green are written below, so blue and alpha stay 0.
    std::vector<uint8_t> bytes(static_cast<size_t>(target.width) * target.height * 4, 0);
    for (int j = 0; j < target.height; ++j) {
        for (int i = 0; i < target.width; ++i) {
            uint8_t* texel = &bytes[(static_cast<size_t>(j) * target.width + i) * 4];
            encodeDensity(field(texelCentre(i, target.width), texelCentre(j, target.height)),
                          &texel[0], &texel[1]);
        }
    }
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    bytes.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

std::vector<float> readDensity(const RenderTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    const std::vector<uint8_t> bytes = readPixels(0, 0, target.width, target.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<float> values(static_cast<size_t>(target.width) * target.height);
    for (size_t k = 0; k < values.size(); ++k) values[k] = decodeDensity(bytes[4 * k], bytes[4 * k + 1]);
    return values;
}

void uploadUniformVelocity(const RenderTarget& target, float ux, float uy) {
    uint8_t texel[4];
    // The offset of 127 makes signed components storable, from -127 to 127: -0.5 becomes 126.5,
    // stored as 126 and 128.
    encodeDensity(ux + 127.0f, &texel[0], &texel[1]);
    encodeDensity(uy + 127.0f, &texel[2], &texel[3]);
    std::vector<uint8_t> bytes(static_cast<size_t>(target.width) * target.height * 4);
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = texel[k % 4];
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    bytes.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}
