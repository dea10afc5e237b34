// GL object helpers of the library's builds: shaders, programs and render
// targets.
#include "gl/gl_objects.h"

int32_t maxTextureSize() {
    // Starts at 0 so that a query that writes nothing, as when no context is current, reports a
    // limit of 0, and fitsTextureLimit then refuses every positive size.
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

bool fitsTextureLimit(int64_t width, int64_t height) {
    // Only the upper bound is tested: a side equal to the limit passes, and so does zero or a
    // negative one.
    const int64_t limit = maxTextureSize();
    return width <= limit && height <= limit;
}

void clearBoundFramebuffer() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

GLuint compileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    if (shader == 0) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_FALSE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint linkProgram(GLuint vertexShader, GLuint fragmentShader) {
    GLuint program = glCreateProgram();
    if (program == 0) return 0;
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    // Attribute bindings take effect at the next link, so they must come before glLinkProgram. The
    // quad draw in ink_passes.cpp relies on these numbers without looking them up.
    glBindAttribLocation(program, 0, "vertex");
    glBindAttribLocation(program, 1, "texCoord");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_FALSE) {
        // Deleting the program also detaches the shaders, which remain the caller's to delete.
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

RenderTarget createRenderTarget(int32_t width, int32_t height) {
    RenderTarget target{0, 0, width, height};
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The default minifying filter needs mipmaps; with level 0 alone the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    // The null pixel pointer above leaves the texels undefined, hence this clear while the
    // framebuffer is still bound.
    clearBoundFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return target;
}

void deleteRenderTarget(RenderTarget& target) {
    if (target.framebuffer != 0) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.texture != 0) glDeleteTextures(1, &target.texture);
    // With both names zero a second call does nothing; width and height keep their values.
    target.framebuffer = target.texture = 0;
}
