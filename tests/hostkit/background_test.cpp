// The page's own picture goes into both background slots or into neither: a
// slot 2 that refuses it after slot 1 took it gives slot 1 its old picture
// back, so the slots and the host's record of its pictures stay alike.
#include <gtest/gtest.h>

#include <vector>

#include "hostkit/effect_host.h"

namespace {

struct Upload {
    int32_t slot;
    int width;
};
std::vector<Upload> uploads;
int32_t refusedSlot = -1;
bool refuseAll = false;

tidegleam::TextureResult fakeUpload(const Image& picture, int32_t slot) {
    uploads.push_back({slot, picture.width});
    if (refuseAll || slot == refusedSlot) return tidegleam::TextureResult::badParameter;
    return tidegleam::TextureResult::loaded;
}

SlotPictures oldPictures() {
    SlotPictures pictures;
    pictures.background = Image(3, 3);
    pictures.alternate = Image(5, 5);
    return pictures;
}

class ReplaceBackground : public ::testing::Test {
protected:
    void SetUp() override {
        uploads.clear();
        refusedSlot = -1;
        refuseAll = false;
    }
    const Image picture = Image(7, 7);
};

TEST_F(ReplaceBackground, BothSlotsTakeThePicture) {
    SlotPictures pictures = oldPictures();
    EXPECT_TRUE(replaceBackground(pictures, picture, fakeUpload));
    EXPECT_EQ(pictures.background.width, 7);
    EXPECT_EQ(pictures.alternate.width, 7);
    ASSERT_EQ(uploads.size(), 2u);
}

TEST_F(ReplaceBackground, ASlotTwoThatRefusesGivesSlotOneItsOldPictureBack) {
    SlotPictures pictures = oldPictures();
    refusedSlot = 2;
    EXPECT_FALSE(replaceBackground(pictures, picture, fakeUpload));
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[2].slot, 1);
    EXPECT_EQ(uploads[2].width, 3);  // the old background
    EXPECT_EQ(pictures.background.width, 3);
    EXPECT_EQ(pictures.alternate.width, 5);
}

TEST_F(ReplaceBackground, ASlotOneThatRefusesChangesNothing) {
    SlotPictures pictures = oldPictures();
    refusedSlot = 1;
    EXPECT_FALSE(replaceBackground(pictures, picture, fakeUpload));
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(pictures.background.width, 3);
    EXPECT_EQ(pictures.alternate.width, 5);
}

// Should slot 1 then refuse its old picture too, it shows the new one: the
// record follows it.
TEST_F(ReplaceBackground, TheRecordFollowsSlotOneWhenItCannotGoBack) {
    SlotPictures pictures = oldPictures();
    refusedSlot = 2;
    auto upload = [](const Image& p, int32_t slot) {
        uploads.push_back({slot, p.width});
        return uploads.size() == 1 ? tidegleam::TextureResult::loaded : tidegleam::TextureResult::badParameter;
    };
    EXPECT_FALSE(replaceBackground(pictures, picture, upload));
    EXPECT_EQ(pictures.background.width, 7);
    EXPECT_EQ(pictures.alternate.width, 5);
}

}  // namespace
