/*
 * Drives the water effect from the host's side: it sets up the library, keeps the mesh and the
 * wave grids, and runs each frame. Set-up passes the settings first, then builds the GPU objects,
 * uploads the pictures and makes mesh and grids of one matching size. A frame then goes from
 * touches to ripples, a wave step, height triples and the library's draw, and ends by telling the
 * still rule whether the water has calmed. The picture functions at the end keep the SlotPictures
 * record in step with what the texture slots show.
 */
#include "hostkit/effect_host.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "hostkit/scene_art.h"

namespace {
constexpr int generatedLongSideLimit = 2048;

// The arrays get their full size before initWaters, which writes through raw pointers and is told
// the lengths. The triples match the positions in size, 3 floats a vertex, and stay zero until a
// frame fills them.
void fillMesh(MeshArrays& mesh, const MeshLayout& layout) {
    mesh.layout = layout;
    mesh.positions.assign(static_cast<size_t>(layout.vertexCount()) * 3, 0.0f);
    mesh.indices.assign(static_cast<size_t>(layout.indexCount()), 0);
    mesh.triples.assign(mesh.positions.size(), 0.0f);
    tidegleam::initWaters(mesh.positions.data(), static_cast<int64_t>(mesh.positions.size()),
                          mesh.indices.data(), static_cast<int64_t>(mesh.indices.size()),
                          layout.vertexCount(), layout.meshSizeWidth, layout.meshSizeHeight,
                          layout.numDetailsWidth, layout.numDetailsHeight);
}

// The order is fixed by the data: the layout is chosen from the grid, and the matrix is made from
// the layout.
void buildMesh(int width, int height, MeshArrays& mesh) {
    mesh.grid = chooseWaterGrid(width, height);
    fillMesh(mesh, chooseMeshLayout(width, height, mesh.grid));
    meshMatrix(mesh.layout, mesh.matrix);
}

// This frame's ripples of the finger and one wave step of the host's grids;
// true when the step's calm test passed.
bool stepWater(const PreviewOptions& o, FingerOnWater& finger, WaterGrids& grids) {
    // A frame has at most two ripples. Each carries a share of the strength: a share of 0.5 pushes
    // half of rippleStrength into the water.
    FingerRipple ripples[2];
    const int rippleCount = fingerRipples(finger, ripples);
    const int64_t cells = static_cast<int64_t>(grids.heights.size());
    for (int i = 0; i < rippleCount; ++i) {
        const RipplePlace place = ripplePlace(o.width, o.height, grids.size, ripples[i].x, ripples[i].y);
        tidegleam::ripple(grids.heights.data(), cells, place.areaWidth, place.areaHeight, grids.size.columns,
                          grids.size.rows, place.x, place.y, o.rippleStrength * ripples[i].share);
    }
    // The step follows the ripples, so a touch already moves the water in its own frame. A result
    // other than 1 counts as not calm.
    return tidegleam::move(grids.velocities.data(), static_cast<int64_t>(grids.velocities.size()),
                           grids.heights.data(), cells, 1, 1, grids.size.columns - 1, grids.size.rows - 1,
                           grids.size.columns, true, o.damping, o.waveSpeed) == 1;
}

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
}  // namespace

Image generatedBackground(int width, int height) {
    // The scale shrinks but never enlarges: 4096 x 1024 gets 0.5 and becomes 2048 x 512. The lower
    // bound of 1 matters for thin surfaces, as 1 x 4096 would otherwise truncate to a width of 0.
    double scale = std::min(1.0, static_cast<double>(generatedLongSideLimit) / std::max(width, height));
    return generateBackground(std::max(1, static_cast<int>(width * scale)),
                              std::max(1, static_cast<int>(height * scale)));
}

Image generatedAlternate(const Image& background) {
    return generateNightBackground(background.width, background.height);
}

Image generatedWaterTexture(int size) { return generateWaterTexture(size); }

std::string textureSizeProblem(const Image& picture, const std::string& what) {
    const int32_t limit = tidegleam::textureSizeLimit();
    if (picture.width <= limit && picture.height <= limit) return "";
    return what + ": " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
           " is larger than this GL's texture limit of " + std::to_string(limit);
}

tidegleam::TextureResult loadSlotPicture(const Image& picture, int32_t slot) {
    // The row stride is width * 4 because Image packs its rows without padding. The view only
    // points at the picture's bytes, so the picture must outlive the call.
    const tidegleam::BitmapView bitmap{static_cast<uint32_t>(picture.width),
                                       static_cast<uint32_t>(picture.height),
                                       static_cast<uint32_t>(picture.width) * 4,
                                       tidegleam::PixelFormat::rgba8888, picture.rgba.data()};
    return tidegleam::LoadTextures(bitmap, slot);
}

bool setUpNewContext(const SlotPictures& pictures, StillRule& still) {
    // The rule is woken before the build, so it is awake even when the build fails and this
    // returns false.
    wakeStillRule(still);
    tidegleam::onInitUVHBuffer();
    if (!tidegleam::onInitGPU()) return false;
    // With no alternate the background is uploaded twice, to slots 1 and 2, while the host keeps
    // one copy in memory.
    const Image* alternate = pictures.alternate.rgba.empty() ? &pictures.background : &pictures.alternate;
    const Image* slots[3] = {&pictures.water, &pictures.background, alternate};
    for (int32_t slot = 0; slot < 3; ++slot) loadSlotPicture(*slots[slot], slot);
    return true;
}

bool setUpEffect(int width, int height, bool inkEnabled, const SlotPictures& pictures, HostWater& water) {
    tidegleam::onInitSetting(width, height, inkEnabled);
    // The rule has to be started before setUpNewContext, which wakes it. When that call fails, the
    // mesh, grids and finger keep their former contents.
    startStillRule(water.still, inkEnabled);
    if (!setUpNewContext(pictures, water.still)) return false;
    buildMesh(width, height, water.mesh);
    water.grids = WaterGrids(water.mesh.grid);
    water.finger = FingerOnWater{};
    return true;
}

void rebuildEffect(int width, int height, bool inkEnabled, HostWater& water) {
    tidegleam::onInitSetting(width, height, inkEnabled);
    // onInitUVHBuffer is not called here, unlike in setUpNewContext: the context is the same one,
    // so the library's object names still belong to it.
    tidegleam::onInitGPU();
    startStillRule(water.still, inkEnabled);
    inkChangedStillRule(water.still);
    // The restarted rule has not seen the finger go down, so the down action is replayed to it.
    // This must come after startStillRule.
    if (water.finger.down) touchStillRule(water.still, tidegleam::actionDown);
}

void resizeEffect(int width, int height, bool inkEnabled, HostWater& water) {
    rebuildEffect(width, height, inkEnabled, water);
    buildMesh(width, height, water.mesh);
    // The new grids must have the size of the new mesh's grid, since each frame fills the triples
    // from both. water.finger is left alone, so a drag goes on across the resize.
    water.grids = WaterGrids(water.mesh.grid);
    wakeStillRule(water.still);
}

tidegleam::FrameMesh drawnMesh(const MeshArrays& mesh) {
    // The result points into the mesh's vectors, so it holds only until they are refilled. Each
    // size is passed twice, as the length of the array and as the count to draw, and 16 is the
    // length of the matrix.
    const MeshLayout& layout = mesh.layout;
    const int64_t positions = static_cast<int64_t>(mesh.positions.size());
    const int64_t triples = static_cast<int64_t>(mesh.triples.size());
    const int64_t indices = static_cast<int64_t>(mesh.indices.size());
    return tidegleam::FrameMesh{mesh.positions.data(),
                                positions,
                                mesh.triples.data(),
                                triples,
                                mesh.indices.data(),
                                indices,
                                static_cast<int32_t>(positions),
                                static_cast<int32_t>(triples),
                                static_cast<int32_t>(indices),
                                mesh.matrix,
                                16,
                                layout.meshSizeWidth,
                                layout.meshSizeHeight,
                                layout.numDetailsWidth,
                                layout.numDetailsHeight};
}

void touchEffect(HostWater& water, const TouchEvent& event) {
    tidegleam::onTouch(event.x, event.y, event.action, event.pressure);
    fingerEvent(water.finger, event.action, static_cast<float>(event.x), static_cast<float>(event.y));
    touchStillRule(water.still, event.action);
}

void runHostFrame(const PreviewOptions& o, const TouchEvent* events, size_t eventCount, HostWater& water,
                  FrameTimes* times) {
    const Clock::time_point frameStart = Clock::now();
    // Touches go first so that a finger put down in this frame makes its ripple in this frame.
    // Their time, like that of filling the triples, counts only in the total.
    for (size_t k = 0; k < eventCount; ++k) touchEffect(water, events[k]);

    const Clock::time_point waterStart = Clock::now();
    const bool calm = stepWater(o, water.finger, water.grids);
    const double waterMs = msSince(waterStart);
    fillHeightTriples(water.grids.heights.data(), water.grids.size, water.mesh.layout,
                      water.mesh.triples.data());

    // The ink step of the frame joins the previous solver step first; joining
    // it here instead is the same call at the same moment, and times the wait.
    const Clock::time_point waitStart = Clock::now();
    if (o.inkEnabled) tidegleam::waitForInkStep();
    const double waitMs = msSince(waitStart);

    const Clock::time_point drawStart = Clock::now();
    tidegleam::onDrawFrame(drawnMesh(water.mesh), o.shading, o.inkColor, o.showAlternate);
    // A step that is not calm has a velocity past the calm limit, far past the
    // direct look's: the look is needed only after a calm one.
    const WaterGrids& grids = water.grids;
    stillFrameDrawn(water.still, calm,
                    calm && waterAtRest(grids.heights.data(), grids.velocities.data(), grids.size.columns,
                                        grids.size.rows));
    // Without times the function ends before glFinish, so an untimed frame does not wait for GL to
    // complete its work.
    if (times == nullptr) return;
    glFinish();  // llvmpipe rasterises here: part of the frame's cost
    times->water.push_back(waterMs);
    times->wait.push_back(waitMs);
    times->draw.push_back(msSince(drawStart));
    times->total.push_back(msSince(frameStart));
}

namespace {
// The picture into slots 1 and 2, both or neither: slot 1 gets its old
// picture back when slot 2 refuses it, or, should GL refuse that too, the
// record follows what slot 1 shows.
bool uploadBothBackgrounds(SlotPictures& pictures, const Image& picture, SlotUpload upload) {
    // A refusal here has changed nothing yet, so there is nothing to put back.
    if (upload(picture, 1) != tidegleam::TextureResult::loaded) return false;
    if (upload(picture, 2) != tidegleam::TextureResult::loaded) {
        if (upload(pictures.background, 1) != tidegleam::TextureResult::loaded) pictures.background = picture;
        return false;
    }
    return true;
}
}  // namespace

bool replaceBackground(SlotPictures& pictures, const Image& picture, SlotUpload upload) {
    if (!uploadBothBackgrounds(pictures, picture, upload)) return false;
    pictures.background = picture;
    // The alternate now holds a picture of its own, so a later replaceSlotPicture for slot 1
    // changes that slot alone.
    pictures.alternate = picture;
    return true;
}

bool replaceSlotPicture(SlotPictures& pictures, int32_t slot, Image&& picture, SlotUpload upload) {
    // Tested before anything else because slot later indexes the array kept.
    if (!tidegleam::isTextureSlot(slot)) return false;
    if (slot == 1 && pictures.alternate.rgba.empty()) {
        if (!uploadBothBackgrounds(pictures, picture, upload)) return false;
    } else if (upload(picture, slot) != tidegleam::TextureResult::loaded) {
        return false;
    }
    // The entries stand in slot order. The picture is moved only after its upload has read the
    // bytes, and a false return leaves the caller's picture untouched.
    Image* kept[3] = {&pictures.water, &pictures.background, &pictures.alternate};
    *kept[slot] = std::move(picture);
    return true;
}
