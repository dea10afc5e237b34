// The hosts drive the effect through effect/effect_api.h alone: no host
// source includes a header of the core below it (effect/ but the API, gl/,
// ink/, water/, common/), only jni/ includes jni/, and no host but the
// preview includes the preview's parts. Read from the sources, so that a new
// file or a new include is held to it too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const hostFolders[] = {"jni", "hostkit", "tools", "web", "scene"};

// What a file in that folder may not include.
bool forbidden(const std::string& folder, const std::string& header) {
    if (header == "effect/effect_api.h") return false;
    for (const char* core : {"effect/", "gl/", "ink/", "water/", "common/"})
        if (header.rfind(core, 0) == 0) return true;
    if (folder != "jni" && header.rfind("jni/", 0) == 0) return true;
    if (folder != "tools" && header.rfind("preview/", 0) == 0) return true;
    return false;
}

struct Include {
    std::string file;
    int line;
    std::string header;
};

std::vector<Include> includesOf(const fs::path& file) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch match;
        if (std::regex_search(text, match, include)) found.push_back({file.string(), line, match[1]});
    }
    return found;
}

TEST(HostIncludes, NoHostReachesBelowTheApiHeader) {
    const fs::path root = TIDEGLEAM_SOURCE_DIR;
    int sources = 0, apiIncludes = 0;
    for (const char* folder : hostFolders) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".c"))
                continue;
            ++sources;
            for (const Include& include : includesOf(entry.path())) {
                EXPECT_FALSE(forbidden(folder, include.header))
                    << include.file << ":" << include.line << " includes " << include.header;
                apiIncludes += include.header == "effect/effect_api.h";
            }
        }
    }
    // The scan saw the hosts: every one of them includes the API header.
    EXPECT_GT(sources, 20);
    EXPECT_GE(apiIncludes, 5);
}

TEST(HostIncludes, TheRuleCatchesTheCoresHeaders) {
    EXPECT_TRUE(forbidden("web", "effect/effect_state.h"));
    EXPECT_TRUE(forbidden("hostkit", "gl/water_renderer.h"));
    EXPECT_TRUE(forbidden("tools", "water/water.h"));
    EXPECT_TRUE(forbidden("scene", "jni/render_thread.h"));
    EXPECT_TRUE(forbidden("web", "preview/options.h"));
    EXPECT_FALSE(forbidden("jni", "jni/render_thread.h"));
    EXPECT_FALSE(forbidden("tools", "preview/headless_gl.h"));
    EXPECT_FALSE(forbidden("web", "hostkit/effect_host.h"));
    EXPECT_FALSE(forbidden("web", "GLES2/gl2.h"));
}

}  // namespace
