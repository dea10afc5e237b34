// Replays the kept fuzz corpus (fuzz/corpus/<target>/: inputs that found a
// fault once, and inputs that reach new code) through the fuzz targets' entry
// functions, so every build and the sanitizer and arm64 builds run them. A
// target aborts on a broken invariant; the sanitizers stop on the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace {

struct Target {
    const char* name;
    int (*entry)(const uint8_t*, size_t);
};

std::vector<std::filesystem::path> corpusFiles(const std::string& target) {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path dir = std::filesystem::path(TIDEGLEAM_FUZZ_CORPUS_DIR) / target;
    if (!std::filesystem::is_directory(dir)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class Corpus : public ::testing::TestWithParam<Target> {};

TEST_P(Corpus, EveryKeptInputRunsClean) {
    const Target target = GetParam();
    const std::vector<std::filesystem::path> files = corpusFiles(target.name);
    ASSERT_FALSE(files.empty()) << "no corpus for " << target.name;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(target.entry(bytes.data(), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, Corpus,
                         ::testing::Values(Target{"water", fuzzWaterCalls},
#ifdef TIDEGLEAM_REPLAY_TOUCH
                                           Target{"touch", fuzzTouchSequence},
#endif
                                           Target{"grids", fuzzGridPasses}),
                         [](const ::testing::TestParamInfo<Target>& info) { return info.param.name; });

}  // namespace
