/*
 * Expects texture unit 0 to be active and units 0 to 3 to have no 2D texture bound.
 */
#include "support/gl_state.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

void expectTextureUnitsUnbound() {
    GLint value = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE0);
    // Counting down leaves unit 0 active again.
    for (int unit = 3; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
        EXPECT_EQ(value, 0) << "unit " << unit;
    }
}
