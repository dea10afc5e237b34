// Writes every shader source exactly as the GPU build hands it to
// glShaderSource (shaderSources, by id) into the given folder, one file per
// source named NAME.vert or NAME.frag, for an offline GLSL ES validator.
#include <cstdio>
#include <cstring>
#include <string>

#include "gl/shaders.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    struct Source {
        ShaderSourceId id;
        const char* file;
    } const sources[] = {
        {waterVertexSource, "WaterVertexShader.vert"},
        {waterFragmentSource, "WaterFragmentShader.frag"},
        {inkWaterFragmentSource, "InkWaterFragmentShader.frag"},
        {quadVertexSource, "QuadVertexShader.vert"},
        {advectFragmentSource, "AdvectFragmentShader.frag"},
        {addInkFragmentSource, "AddInkFragmentShader.frag"},
    };
    static_assert(sizeof(sources) / sizeof(sources[0]) == shaderSourceCount, "one file per shader source");
    for (const Source& source : sources) {
        const std::string path = std::string(argv[1]) + "/" + source.file;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const char* text = shaderSources[source.id];
        const size_t length = std::strlen(text);
        if (file == nullptr || std::fwrite(text, 1, length, file) != length || std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
