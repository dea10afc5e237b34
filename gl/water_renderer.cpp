/*
 * Draws the water mesh in one indexed call. The mesh arrays are uploaded afresh into three buffers
 * on each draw, then the attributes, uniforms and textures are set on the water program, with
 * every location looked up by name. The small helpers work on whatever program or buffer is
 * current, so the order inside drawWater matters: the program is put in use before any uniform is
 * set, and the index buffer is bound again just before the draw.
 */
#include "gl/water_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <initializer_list>

namespace {

// glUniform1f writes to the program in use, so program must already be current. A name the program
// lacks gives location -1, which GL ignores without an error.
void setFloat(GLuint program, const char* name, float value) {
    glUniform1f(glGetUniformLocation(program, name), value);
}

void setSampler(GLuint program, const char* name, GLint unit) {
    glUniform1i(glGetUniformLocation(program, name), unit);
}

// Replaces the whole contents of an array buffer, leaving none bound.
void uploadArray(GLuint buffer, const float* values, int32_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // count is in floats of 4 bytes: 300 floats make 1200 bytes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * 4, values, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void pointAt(GLuint buffer, GLint location) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The attribute keeps the buffer bound at this call, so the null pointer means byte 0 of that
    // buffer. Stride 0 means packed vertices, here 12 bytes apart.
    glVertexAttribPointer(static_cast<GLuint>(location), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(static_cast<GLuint>(location));
}

// (1.5 - bias) / c - 1 in double precision, rounded to float.
float inkTint(float bias, float channel) {
    // With bias 0.5, a channel of 1 gives 0 and a channel of 0.5 gives 1: darker channels get
    // larger values.
    return static_cast<float>((1.5 - static_cast<double>(bias)) / static_cast<double>(channel) - 1.0);
}

// GLES 2 does not bound the vertex fetch: an index past the vertices that both
// uploaded arrays hold would make the GPU read past the buffers. Such a mesh
// is uploaded as usual but not drawn.
bool indicesInRange(const WaterMesh& mesh) {
    // The shorter array decides: 12 position floats and 9 height floats hold 3 whole vertices, so
    // index 2 is the highest that passes. A mesh without indices keeps highest at -1 and passes as
    // well.
    const int32_t vertices = std::min(mesh.positionCount, mesh.heightCount) / 3;
    int32_t highest = -1;
    for (int32_t k = 0; k < mesh.indexCount; ++k) highest = std::max<int32_t>(highest, mesh.indices[k]);
    return highest < vertices;
}

}  // namespace

bool isDrawable(const GpuObjects& gpu, const WaterMesh& mesh) {
    // Without the mesh buffers an attribute pointer of 0 would be a client
    // address: GL would read from null.
    return mesh.positions != nullptr && mesh.vertexHeights != nullptr && mesh.indices != nullptr &&
           mesh.mvpMatrix != nullptr && gpu.positionBuffer != 0 && gpu.heightBuffer != 0 &&
           gpu.indexBuffer != 0;
}

void drawWater(const GpuObjects& gpu, int32_t surfaceWidth, int32_t surfaceHeight, const WaterMesh& mesh,
               const WaterShading& shading, const WaterInkTint* ink, bool alternateBackground) {
    if (!isDrawable(gpu, mesh)) return;
    const GLuint program = gpu.waterProgram;
    glViewport(0, 0, surfaceWidth, surfaceHeight);
    glUseProgram(program);

    setFloat(program, "uMESH_SIZE_WIDTH", static_cast<float>(mesh.meshSizeWidth));
    setFloat(program, "uMESH_SIZE_HEIGHT", static_cast<float>(mesh.meshSizeHeight));
    setFloat(program, "uNUM_DETAILS_WIDTH", static_cast<float>(mesh.numDetailsWidth));
    setFloat(program, "uNUM_DETAILS_HEIGHT", static_cast<float>(mesh.numDetailsHeight));
    setFloat(program, "uRefractiveIndex", shading.refractiveIndex);

    const GLint positionLocation = glGetAttribLocation(program, "aPosition");
    const GLint heightsLocation = glGetAttribLocation(program, "aHeights");
    glUniformMatrix4fv(glGetUniformLocation(program, "uMVPMatrix"), 1, GL_FALSE, mesh.mvpMatrix);

    uploadArray(gpu.positionBuffer, mesh.positions, mesh.positionCount);
    uploadArray(gpu.heightBuffer, mesh.vertexHeights, mesh.heightCount);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    // Two bytes an index, matching GL_UNSIGNED_SHORT in the draw call.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indexCount) * 2, mesh.indices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    // A program without one of the attributes (a failed build) reports -1:
    // there is no array to point.
    if (heightsLocation >= 0) pointAt(gpu.heightBuffer, heightsLocation);
    if (positionLocation >= 0) pointAt(gpu.positionBuffer, positionLocation);

    if (ink != nullptr) {
        glUniform2f(glGetUniformLocation(program, "Scale"), 1.0f / static_cast<float>(surfaceWidth),
                    1.0f / static_cast<float>(surfaceHeight));
        glUniform3f(glGetUniformLocation(program, "ink_color"), inkTint(ink->colorBias, ink->color[0]),
                    inkTint(ink->colorBias, ink->color[1]), inkTint(ink->colorBias, ink->color[2]));
        setFloat(program, "intensity", ink->intensity);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, gpu.inkTarget.texture);
        setSampler(program, "Density", 2);
    }

    setFloat(program, "alphaRatio1", shading.alphaRatio1Base * shading.blend);
    setFloat(program, "fresnelRatio", shading.fresnelRatio);
    setFloat(program, "specularRatio", shading.specularRatio);
    setFloat(program, "exponent", shading.exponent);
    setFloat(program, "viewportHeight", static_cast<float>(surfaceHeight));

    glActiveTexture(GL_TEXTURE0);
    // Texture slots and units differ: the background from slot 1 or 2 goes to unit 0, the water
    // texture from slot 0 to unit 1.
    glBindTexture(GL_TEXTURE_2D, gpu.textures[alternateBackground ? 2 : 1]);
    setSampler(program, "sBGTexture", 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gpu.textures[0]);
    setSampler(program, "sWaterTexture", 1);

    // The upload left no index buffer bound. With this one bound, the null in glDrawElements is an
    // offset into it and not a client address.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    if (indicesInRange(mesh)) glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);

    if (positionLocation >= 0) glDisableVertexAttribArray(static_cast<GLuint>(positionLocation));
    if (heightsLocation >= 0) glDisableVertexAttribArray(static_cast<GLuint>(heightsLocation));
    // Runs downwards so that unit 0 is the active one at the end.
    for (GLenum unit : {GL_TEXTURE3, GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}
