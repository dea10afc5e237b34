// tidegleam_preview: renders the effect headless as the Android host drives
// it and writes the frames, a contact sheet and an animated WebP.
#include <cstdio>

#include "hostkit/options.h"
#include "preview/preview_run.h"

int main(int argc, char** argv) {
    OptionsResult parsed = parseOptions(argc, argv);
    if (parsed.kind == OptionsResult::Help) {
        std::fputs(usageText("tidegleam_preview").c_str(), stdout);
        return 0;
    }
    if (parsed.kind == OptionsResult::Error) {
        std::fprintf(stderr, "tidegleam_preview: %s\n", parsed.message.c_str());
        return 2;
    }
    return runPreview(parsed.options);
}
