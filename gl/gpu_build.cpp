#include "gl/gpu_build.h"

#include "gl/shaders.h"
#include "ink/solver_step.h"

namespace {

// The three names of one program in the state.
struct ProgramNames {
    uint32_t& program;
    uint32_t& vertexShader;
    uint32_t& fragmentShader;
};

// Deletes every nonzero name of the trio. A shader whose program failed to
// link still holds a name of its own, so each is looked at separately.
void deleteProgram(ProgramNames names) {
    if (names.vertexShader != 0) glDeleteShader(names.vertexShader);
    if (names.fragmentShader != 0) glDeleteShader(names.fragmentShader);
    if (names.program != 0) glDeleteProgram(names.program);
    names.program = names.vertexShader = names.fragmentShader = 0;
}

// A shader that compiled stays in its field even when the program is 0.
void buildProgram(ProgramNames names, ShaderSourceId vertexSource, ShaderSourceId fragmentSource) {
    deleteProgram(names);
    names.vertexShader = compileShader(GL_VERTEX_SHADER, shaderSources[vertexSource]);
    names.fragmentShader = compileShader(GL_FRAGMENT_SHADER, shaderSources[fragmentSource]);
    if (names.vertexShader != 0 && names.fragmentShader != 0)
        names.program = linkProgram(names.vertexShader, names.fragmentShader);
}

void deleteRenderTarget(RenderTarget& target) {
    if (target.framebuffer != 0) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.texture != 0) glDeleteTextures(1, &target.texture);
    target.framebuffer = target.texture = 0;
}

void clearBoundFramebuffer() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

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
    glBindAttribLocation(program, 0, "vertex");
    glBindAttribLocation(program, 1, "texCoord");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_FALSE) {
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    clearBoundFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return target;
}

void buildGpuObjects(EffectState& state, bool inkEnabled) {
    // A program in use is deleted only when it leaves use: the last frame's
    // water program would outlive the rebuild.
    glUseProgram(0);
    ProgramNames water{state.waterProgram, state.waterVertexShader, state.waterFragmentShader};
    if (!inkEnabled) {
        // The ink objects of an earlier ink build stay as they are.
        buildProgram(water, waterVertexSource, waterFragmentSource);
        return;
    }
    buildProgram(water, waterVertexSource, inkWaterFragmentSource);
    buildProgram({state.advectProgram, state.advectVertexShader, state.advectFragmentShader},
                 quadVertexSource, advectFragmentSource);
    buildProgram({state.addInkProgram, state.addInkVertexShader, state.addInkFragmentShader},
                 quadVertexSource, addInkFragmentSource);

    nameFluidPrograms(state.fluid);

    deleteRenderTarget(state.velocityTarget);
    state.velocityTarget = createRenderTarget(state.gridWidth, state.gridHeight);
    deleteRenderTarget(state.inkTarget);
    deleteRenderTarget(state.inkScratchTarget);
    state.inkTarget = createRenderTarget(state.inkWidth, state.inkHeight);
    state.inkScratchTarget = createRenderTarget(state.inkWidth, state.inkHeight);

    createSolverGrids(state);

    if (state.quadBuffer != 0) glDeleteBuffers(1, &state.quadBuffer);
    state.quadBuffer = 0;
    glGenBuffers(1, &state.quadBuffer);
    // The first bind makes the buffer object, here rather than in a frame.
    glBindBuffer(GL_ARRAY_BUFFER, state.quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // The library never enables blending; the function is set for a host that does.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glViewport(0, 0, state.inkWidth, state.inkHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, state.inkTarget.framebuffer);
    clearBoundFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, state.inkScratchTarget.framebuffer);
    clearBoundFramebuffer();
    // The water draw goes to the default framebuffer also in frames without ink passes.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
