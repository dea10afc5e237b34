// Writes the sample app's three pictures (the host kit's generated lake at
// dusk, the lake at night and the caustics) into the given drawable folder,
// so that the app's resources are made at build time, not committed.
#include <cstdio>
#include <string>

#include "hostkit/scene_art.h"
#include "preview/image_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DRAWABLE_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    struct Picture {
        const char* name;
        Image image;
    } pictures[] = {{"caustics.png", generateWaterTexture(256)},
                    {"lake.png", generateBackground(540, 960)},
                    {"lake_at_night.png", generateNightBackground(540, 960)}};
    for (const Picture& picture : pictures) {
        std::string error;
        if (!writePng(folder + "/" + picture.name, picture.image, error)) {
            std::fprintf(stderr, "%s: %s\n", picture.name, error.c_str());
            return 1;
        }
    }
    return 0;
}
