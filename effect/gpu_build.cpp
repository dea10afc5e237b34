#include "effect/gpu_build.h"

#include <GLES2/gl2.h>
#include <android/log.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "effect/gl_context_identity.h"
#include "gl/gl_objects.h"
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

// The ink targets and the velocity target as the settings size them, within
// the texture limit of the current context. Beyond it the driver fails or
// crashes, and the solver grids of the same size would take gigabytes.
bool inkTargetsFit(const EffectState& state) {
    return fitsTextureLimit(state.inkWidth, state.inkHeight) &&
           fitsTextureLimit(state.gridWidth, state.gridHeight);
}

void logWaterOnly(const EffectState& state) {
    __android_log_print(ANDROID_LOG_WARN, "Tidegleam",
                        "the ink targets (%d x %d) or the velocity target (%d x %d) exceed "
                        "this GL's texture limit of %d; drawing water only",
                        static_cast<int>(state.inkWidth), static_cast<int>(state.inkHeight),
                        static_cast<int>(state.gridWidth), static_cast<int>(state.gridHeight),
                        static_cast<int>(maxTextureSize()));
}

// A program in use is deleted only when it leaves use: the last frame's water
// program would outlive its deletion. A program of the host's stays in use.
void stopUsingAny(std::initializer_list<uint32_t> programs) {
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    for (uint32_t program : programs) {
        if (program != 0 && static_cast<GLuint>(current) == program) {
            glUseProgram(0);
            return;
        }
    }
}

// Replaces the quad buffer. The host's array-buffer binding is put back,
// unless it was the quad buffer just deleted (binding that name again would
// make a new buffer).
void replaceQuadBuffer(EffectState& state) {
    GLint hostBinding = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &hostBinding);
    const GLuint previous = state.quadBuffer;
    if (previous != 0) glDeleteBuffers(1, &state.quadBuffer);
    state.quadBuffer = 0;
    glGenBuffers(1, &state.quadBuffer);
    // The first bind makes the buffer object, here rather than in a frame.
    glBindBuffer(GL_ARRAY_BUFFER, state.quadBuffer);
    const GLuint restored = static_cast<GLuint>(hostBinding);
    glBindBuffer(GL_ARRAY_BUFFER, restored == previous ? 0 : restored);
}

// A shader of the current context whose text is one of the library's sources.
bool isLibraryShader(GLuint shader) {
    if (!glIsShader(shader)) return false;
    GLint length = 0;
    glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
    char text[8192];
    if (length <= 0 || length > static_cast<GLint>(sizeof text)) return false;
    glGetShaderSource(shader, sizeof text, nullptr, text);
    for (const char* source : shaderSources)
        if (std::strcmp(source, text) == 0) return true;
    return false;
}

// A texture of the current context with the parameters uploadTexture gives.
bool hasUploadParameters(GLuint texture) {
    if (!glIsTexture(texture)) return false;
    GLint hostBinding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &hostBinding);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLenum names[] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER};
    const GLint wanted[] = {GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR};
    bool same = true;
    for (int k = 0; k < 4; ++k) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, names[k], &value);
        same = same && value == wanted[k];
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(hostBinding));
    return same;
}

// No GPU build since the last set-up: no program, shader, target or quad buffer name.
bool noGpuBuild(const EffectState& state) {
    const uint32_t names[] = {state.waterProgram,        state.waterVertexShader,  state.waterFragmentShader,
                              state.advectProgram,       state.advectVertexShader, state.advectFragmentShader,
                              state.addInkProgram,       state.addInkVertexShader, state.addInkFragmentShader,
                              state.quadBuffer,          state.velocityTarget.framebuffer,
                              state.inkTarget.framebuffer, state.inkScratchTarget.framebuffer};
    for (uint32_t name : names)
        if (name != 0) return false;
    return true;
}

}  // namespace

bool holdsLibrarySetUp(const EffectState& state) {
    if (!noGpuBuild(state)) return false;
    bool any = false;
    for (uint32_t buffer : {state.positionBuffer, state.heightBuffer, state.indexBuffer}) {
        if (buffer != 0 && glIsBuffer(buffer)) return false;
        any = any || buffer != 0;
    }
    for (uint32_t texture : state.textures) {
        if (texture != 0 && !hasUploadParameters(texture)) return false;
    }
    return any;
}

bool holdsLibraryPrograms(const EffectState& state) {
    const uint32_t trios[3][3] = {
        {state.waterProgram, state.waterVertexShader, state.waterFragmentShader},
        {state.advectProgram, state.advectVertexShader, state.advectFragmentShader},
        {state.addInkProgram, state.addInkVertexShader, state.addInkFragmentShader}};
    bool any = false;
    for (const uint32_t* trio : trios) {
        if (trio[0] == 0) continue;
        if (!glIsProgram(trio[0])) return false;
        GLuint attached[3] = {};
        GLsizei count = 0;
        glGetAttachedShaders(trio[0], 3, &count, attached);
        const bool same = count == 2 && ((attached[0] == trio[1] && attached[1] == trio[2]) ||
                                         (attached[0] == trio[2] && attached[1] == trio[1]));
        // A host that compiles and links in the library's order gets the same
        // names: the texts tell the library's shaders apart.
        if (!same || !isLibraryShader(trio[1]) || !isLibraryShader(trio[2])) return false;
        any = true;
    }
    return any;
}

void deleteGpuObjects(EffectState& state) {
    stopUsingAny({state.waterProgram, state.advectProgram, state.addInkProgram});
    deleteProgram({state.waterProgram, state.waterVertexShader, state.waterFragmentShader});
    deleteProgram({state.advectProgram, state.advectVertexShader, state.advectFragmentShader});
    deleteProgram({state.addInkProgram, state.addInkVertexShader, state.addInkFragmentShader});
    deleteRenderTarget(state.velocityTarget);
    deleteRenderTarget(state.inkTarget);
    deleteRenderTarget(state.inkScratchTarget);
    for (uint32_t& texture : state.textures) {
        if (texture != 0) glDeleteTextures(1, &texture);
        texture = 0;
    }
    for (uint32_t* buffer : {&state.quadBuffer, &state.positionBuffer, &state.heightBuffer, &state.indexBuffer}) {
        if (*buffer != 0) glDeleteBuffers(1, buffer);
        *buffer = 0;
    }
}

void buildGpuObjects(EffectState& state, bool inkEnabled) {
    ProgramNames water{state.waterProgram, state.waterVertexShader, state.waterFragmentShader};
    const bool inkFits = inkEnabled && inkTargetsFit(state);
    if (inkEnabled && !inkFits && !state.inkBeyondTextureLimit) logWaterOnly(state);
    state.inkBeyondTextureLimit = inkEnabled && !inkFits;
    if (inkFits) {
        stopUsingAny({state.waterProgram, state.advectProgram, state.addInkProgram});
    } else {
        stopUsingAny({state.waterProgram});
    }
    if (!inkFits) {
        // The ink objects of an earlier ink build stay as they are.
        buildProgram(water, waterVertexSource, waterFragmentSource);
        return;
    }
    // The solver grid is that of at most the largest surface a texture of the
    // limit covers, so the grids' memory is bounded by what GL can show; the
    // solver scales surface pixels to cells by the two sizes' ratio.
    const int32_t maxCells = maxTextureSize() / surfacePixelsPerCell;
    state.gridWidth = std::min(state.gridWidth, maxCells);
    state.gridHeight = std::min(state.gridHeight, maxCells);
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

    createSolverGrids(state, state.gridWidth, state.gridHeight, state.inkWidth, state.inkHeight);

    replaceQuadBuffer(state);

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

void prepareNewContext(EffectState& state) {
    joinSolverStep(state);
    // Set up again in the context the library built in: what it made there
    // would be orphaned by forgetting the names, so it is deleted. In a new
    // context (or one that cannot be told) the names belong to a context
    // that is gone and are only forgotten.
    const uintptr_t context = currentGlContextIdentity();
    if (context != 0 && context == state.context && (holdsLibraryPrograms(state) || holdsLibrarySetUp(state)))
        deleteGpuObjects(state);
    state.context = context;
    state.waterProgram = state.waterVertexShader = state.waterFragmentShader = 0;
    state.advectProgram = state.advectVertexShader = state.advectFragmentShader = 0;
    state.addInkProgram = state.addInkVertexShader = state.addInkFragmentShader = 0;
    state.quadBuffer = 0;
    state.positionBuffer = state.heightBuffer = state.indexBuffer = 0;
    state.textures[0] = state.textures[1] = state.textures[2] = 0;
    state.velocityTarget.framebuffer = state.velocityTarget.texture = 0;
    state.inkTarget.framebuffer = state.inkTarget.texture = 0;
    state.inkScratchTarget.framebuffer = state.inkScratchTarget.texture = 0;
    // The bytes are heap memory, not a GL object: release them rather than leak.
    std::free(state.velocityBytes);
    state.velocityBytes = nullptr;

    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    state.positionBuffer = buffer;
    glGenBuffers(1, &buffer);
    state.heightBuffer = buffer;
    glGenBuffers(1, &buffer);
    state.indexBuffer = buffer;
}
