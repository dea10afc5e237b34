// LoadTextures with bitmaps of the android.graphics.Bitmap stand-in, called
// as the host calls it: what a slot holds afterwards, read back from GL, and
// how bad input is answered.
#include <android/bitmap.h>
#include <sys/mman.h>

#include "effect/bitmap_textures.h"
#include "gl/gl_objects.h"
#include "gpu_fixture.h"
#include "support/jni_names.h"

namespace {

class Textures : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        initEffect(false);
        bitmapClass = env->FindClass("android/graphics/Bitmap");
        ASSERT_NE(bitmapClass, nullptr);
    }

    jobject config(const char* name) {
        jclass configClass = env->FindClass("android/graphics/Bitmap$Config");
        jfieldID field = env->GetStaticFieldID(configClass, name, "Landroid/graphics/Bitmap$Config;");
        return env->GetStaticObjectField(configClass, field);
    }
    // A bitmap of the picture's pixels, rows stride bytes apart with the
    // padding after each row set to 0xEE.
    jobject bitmapOf(const Picture& p, int stride, const char* format = "ARGB_8888") {
        jmethodID create = env->GetStaticMethodID(
            bitmapClass, "createBitmap", "(IIILandroid/graphics/Bitmap$Config;)Landroid/graphics/Bitmap;");
        jobject bitmap = env->CallStaticObjectMethod(bitmapClass, create, p.width, p.height, stride, config(format));
        jmethodID setPixel = env->GetMethodID(bitmapClass, "setPixelRgba", "(IIIIII)V");
        if (stride >= p.width * 4) {
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    const uint8_t* c = &p.rgba[(size_t(y) * p.width + x) * 4];
                    env->CallVoidMethod(bitmap, setPixel, x, y, c[0], c[1], c[2], c[3]);
                }
            env->CallVoidMethod(bitmap, env->GetMethodID(bitmapClass, "fillPadding", "(B)V"), jbyte(0xEE));
        }
        return bitmap;
    }
    jobject unlockable(int width, int height) {
        jmethodID create =
            env->GetStaticMethodID(bitmapClass, "createUnlockable", "(II)Landroid/graphics/Bitmap;");
        return env->CallStaticObjectMethod(bitmapClass, create, width, height);
    }
    bool isLocked(jobject bitmap) {
        return env->CallBooleanMethod(bitmap, env->GetMethodID(bitmapClass, "isLocked", "()Z"));
    }
    // An RGBA_8888 bitmap of any size whose pixels are pages reserved but
    // never backed: reading them would give zeros, and memory is spent only
    // on what is read. The caller unmaps the pixels.
    jobject reservedBitmap(int width, int height, void** pixels, size_t* bytes) {
        *bytes = size_t(width) * 4 * size_t(height);
        *pixels = mmap(nullptr, *bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (*pixels == MAP_FAILED) return nullptr;
        jobject buffer = env->NewDirectByteBuffer(*pixels, jlong(*bytes));
        jmethodID construct = env->GetMethodID(
            bitmapClass, "<init>", "(IIILandroid/graphics/Bitmap$Config;Ljava/nio/ByteBuffer;)V");
        return env->NewObject(bitmapClass, construct, width, height, width * 4, config("ARGB_8888"), buffer);
    }
    jint load(jobject bitmap, jint index) { return JNI_LoadTextures(env, nullptr, bitmap, index); }

    // The texture's level 0, read through a framebuffer, rows in memory order.
    std::vector<uint8_t> contents(GLuint texture, int width, int height) {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        std::vector<uint8_t> pixels = readPixels(0, 0, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }

    LocalFrame frame{64};
    jclass bitmapClass = nullptr;
    Picture picture = randomPicture(5, 3, 21);
};

TEST_F(Textures, LoadsTheBitmapIntoTheSlot) {
    jobject bitmap = bitmapOf(picture, 20);
    for (jint slot : {0, 1, 2}) {
        EXPECT_EQ(load(bitmap, slot), ANDROID_BITMAP_RESULT_SUCCESS);
        ASSERT_NE(gEffect.textures[slot], 0u);
        EXPECT_EQ(contents(gEffect.textures[slot], 5, 3), picture.rgba);
    }
    EXPECT_FALSE(isLocked(bitmap));
    // The new texture stays bound on the active unit, with the sampling the
    // renderer needs at any size: clamp-to-edge, linear, no mipmaps.
    GLint value = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(GLuint(value), gEffect.textures[2]);
    const std::pair<GLenum, GLint> parameters[] = {{GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                                                   {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
                                                   {GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                                                   {GL_TEXTURE_MAG_FILTER, GL_LINEAR}};
    for (auto [parameter, expected] : parameters) {
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        EXPECT_EQ(value, expected);
    }
}

TEST_F(Textures, TheSameSlotTwiceLeavesOneTexture) {
    const Picture other = randomPicture(5, 3, 22);
    EXPECT_EQ(load(bitmapOf(picture, 20), 1), 0);
    EXPECT_EQ(load(bitmapOf(other, 20), 1), 0);
    EXPECT_EQ(countGlObjects().textures, 1);
    EXPECT_EQ(contents(gEffect.textures[1], 5, 3), other.rgba);
}

// Rows with padding after them (strides that are and are not multiples of
// 4): the padding bytes never reach the texture.
TEST_F(Textures, PaddedRowsUploadWithoutThePadding) {
    for (int stride : {24, 23, 64}) {
        EXPECT_EQ(load(bitmapOf(picture, stride), 0), 0) << stride;
        EXPECT_EQ(contents(gEffect.textures[0], 5, 3), picture.rgba) << stride;
    }
    // The host's unpack alignment is put back.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    EXPECT_EQ(load(bitmapOf(picture, 24), 0), 0);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);
    EXPECT_EQ(contents(gEffect.textures[0], 5, 3), picture.rgba);
}

// Sizes that are not powers of two load and sample correctly: the drawn
// water shows the bitmap where the model says it does.
TEST_F(Textures, NonPowerOfTwoSizesSampleCorrectly) {
    const Picture background = randomPicture(13, 7, 5, 200);
    const Picture water = solidPicture(3, 3, 0, 0, 0);
    ASSERT_EQ(load(bitmapOf(background, 13 * 4), 1), 0);
    ASSERT_EQ(load(bitmapOf(water, 12), 0), 0);
    TestMesh mesh;
    drawFrame(mesh, Shading{});
    for (int j = 1; j + 1 < mesh.size; ++j)
        for (int i = 1; i + 1 < mesh.size; ++i) {
            const Rgba pixel = readPixel(i * mesh.spacing, j * mesh.spacing);
            EXPECT_LE(difference(pixel, shadeVertex(mesh, i, j, Shading{}, background, water)), 3.0f)
                << i << ", " << j;
        }
}

TEST_F(Textures, AnUnlockableBitmapLeavesTheOldTexture) {
    ASSERT_EQ(load(bitmapOf(picture, 20), 1), 0);
    const GLuint before = gEffect.textures[1];
    EXPECT_EQ(load(unlockable(5, 3), 1), ANDROID_BITMAP_RESULT_ALLOCATION_FAILED);
    EXPECT_EQ(gEffect.textures[1], before);
    EXPECT_TRUE(glIsTexture(before));
    EXPECT_EQ(contents(before, 5, 3), picture.rgba);
}

TEST_F(Textures, ANullOrNonBitmapObjectReturnsTheInfoError) {
    EXPECT_EQ(load(nullptr, 0), ANDROID_BITMAP_RESULT_BAD_PARAMETER);
    jstring notABitmap = env->NewStringUTF("water");
    EXPECT_EQ(load(notABitmap, 0), ANDROID_BITMAP_RESULT_BAD_PARAMETER);
    EXPECT_EQ(gEffect.textures[0], 0u);
    EXPECT_EQ(countGlObjects().textures, 0);
}

// An index outside 0..2 has no slot: nothing is read, locked or changed.
TEST_F(Textures, AnIndexOutsideTheSlotsIsABadParameter) {
    ASSERT_EQ(load(bitmapOf(picture, 20), 2), 0);
    const GlObjectCounts before = countGlObjects();
    for (jint index : {-1, 3, 4, 1000, -2147483647 - 1}) {
        EXPECT_EQ(load(bitmapOf(picture, 20), index), ANDROID_BITMAP_RESULT_BAD_PARAMETER) << index;
        // Even a bitmap that cannot be locked gets the same answer: no lock was tried.
        EXPECT_EQ(load(unlockable(2, 2), index), ANDROID_BITMAP_RESULT_BAD_PARAMETER) << index;
    }
    EXPECT_EQ(countGlObjects(), before);
    EXPECT_EQ(gEffect.textures[0] | gEffect.textures[1], 0u);
}

// A bitmap that is not RGBA_8888 would be read as RGBA rows: wrong colours
// and bytes past its pixels. It is unlocked again and the slot keeps its texture.
TEST_F(Textures, AFormatOtherThanRgba8888IsABadParameter) {
    ASSERT_EQ(load(bitmapOf(picture, 20), 1), 0);
    const GLuint before = gEffect.textures[1];
    for (const char* format : {"RGB_565", "ARGB_4444", "ALPHA_8"}) {
        jobject bitmap = bitmapOf(picture, 10, format);
        EXPECT_EQ(load(bitmap, 1), ANDROID_BITMAP_RESULT_BAD_PARAMETER) << format;
        EXPECT_FALSE(isLocked(bitmap)) << format;
    }
    EXPECT_EQ(gEffect.textures[1], before);
    EXPECT_EQ(contents(before, 5, 3), picture.rgba);
    EXPECT_EQ(countGlObjects().textures, 1);
}

// Rows shorter than 4 x width bytes would read past the pixels.
TEST_F(Textures, RowsShorterThanTheWidthAreABadParameter) {
    jobject bitmap = bitmapOf(picture, 16);
    EXPECT_EQ(load(bitmap, 0), ANDROID_BITMAP_RESULT_BAD_PARAMETER);
    EXPECT_FALSE(isLocked(bitmap));
    EXPECT_EQ(gEffect.textures[0], 0u);
}

// Wider or higher than the GL's texture limit: refused before GL sees it
// (llvmpipe aborts the process on 1 x 33,554,432), the slot keeps its texture.
TEST_F(Textures, ABitmapBeyondTheTextureLimitIsABadParameter) {
    ASSERT_EQ(load(bitmapOf(picture, 20), 1), 0);
    const GLuint before = gEffect.textures[1];
    const int limit = maxTextureSize();
    ASSERT_GE(limit, 64);
    const std::pair<int, int> sizes[] = {{limit + 1, 1}, {1, limit + 1}, {limit + 1, limit + 1},
                                         {1, 33554432},  {33554432, 1}};
    for (auto [width, height] : sizes) {
        void* pixels = nullptr;
        size_t bytes = 0;
        jobject bitmap = reservedBitmap(width, height, &pixels, &bytes);
        ASSERT_NE(bitmap, nullptr) << width << " x " << height;
        EXPECT_EQ(load(bitmap, 1), ANDROID_BITMAP_RESULT_BAD_PARAMETER) << width << " x " << height;
        EXPECT_FALSE(isLocked(bitmap));
        munmap(pixels, bytes);
    }
    EXPECT_EQ(gEffect.textures[1], before);
    EXPECT_EQ(contents(before, 5, 3), picture.rgba);
    EXPECT_EQ(countGlObjects().textures, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The limit itself loads.
    jmethodID create = env->GetStaticMethodID(
        bitmapClass, "createBitmap", "(IILandroid/graphics/Bitmap$Config;)Landroid/graphics/Bitmap;");
    EXPECT_EQ(load(env->CallStaticObjectMethod(bitmapClass, create, limit, 1, config("ARGB_8888")), 1), 0);
    EXPECT_NE(gEffect.textures[1], before);
    EXPECT_EQ(countGlObjects().textures, 1);
}

// When GL reports an error for the new texture (here a size beyond the limit
// with the library's check bypassed, so that GL's own check answers), the
// slot keeps its texture and the call says so; no error is left set and the
// new name is not kept.
TEST_F(Textures, AnUploadThatGlRefusesKeepsTheSlotsTexture) {
    ASSERT_EQ(load(bitmapOf(picture, 20), 0), 0);
    const GLuint before = gEffect.textures[0];
    const int width = maxTextureSize() + 1;
    const std::vector<uint8_t> row(size_t(width) * 4 + 8, 99);
    for (int stride : {width * 4, width * 4 + 8}) {  // one upload, and row by row
        EXPECT_EQ(uploadTextureUnchecked(gEffect, 0, row.data(), width, 1, stride), TextureUpload::refused)
            << stride;
        EXPECT_EQ(gEffect.textures[0], before);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(countGlObjects().textures, 1);
        EXPECT_EQ(contents(before, 5, 3), picture.rgba);
    }
}

// Errors the host left pending belong to its own calls: they do not fail the
// upload, and the call leaves none set.
TEST_F(Textures, AnErrorPendingFromTheHostDoesNotFailTheUpload) {
    glEnable(0x7fff);  // GL_INVALID_ENUM
    glBindTexture(GL_TEXTURE_2D + 1, 0);
    EXPECT_EQ(load(bitmapOf(picture, 20), 2), 0);
    EXPECT_EQ(contents(gEffect.textures[2], 5, 3), picture.rgba);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Textures, AnEmptyBitmapMakesAnEmptyTexture) {
    EXPECT_EQ(load(bitmapOf(Picture{0, 0, {}}, 0), 0), 0);
    EXPECT_TRUE(glIsTexture(gEffect.textures[0]));
}

}  // namespace
