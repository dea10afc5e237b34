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

// One slot's picture, taken from the caller. With no alternate kept, the
// background goes into slots 1 and 2, both or neither; otherwise a slot takes
// it alone. A refused picture leaves the pictures as they were.
TEST_F(ReplaceBackground, ASlotPictureGoesWhereItsSlotShowsIt) {
    struct Case {
        const char* name;
        bool alternateKept;
        int32_t slot;
        int32_t refused;
        bool taken;
        std::vector<int32_t> uploadedSlots;
        int water, background, alternate;  // widths kept afterwards
    };
    const Case cases[] = {
        {"water texture", true, 0, -1, true, {0}, 7, 3, 5},
        {"background beside an alternate", true, 1, -1, true, {1}, 2, 7, 5},
        {"alternate", true, 2, -1, true, {2}, 2, 3, 7},
        {"background shown in both slots", false, 1, -1, true, {1, 2}, 2, 7, 0},
        {"background refused by slot 2", false, 1, 2, false, {1, 2, 1}, 2, 3, 0},
        {"background refused by slot 1", false, 1, 1, false, {1}, 2, 3, 0},
        {"alternate refused", true, 2, 2, false, {2}, 2, 3, 5},
        {"no such slot", true, 3, -1, false, {}, 2, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uploads.clear();
        refusedSlot = c.refused;
        SlotPictures pictures = oldPictures();
        pictures.water = Image(2, 2);
        if (!c.alternateKept) pictures.alternate = Image();
        EXPECT_EQ(replaceSlotPicture(pictures, c.slot, Image(7, 7), fakeUpload), c.taken);
        std::vector<int32_t> slots;
        for (const Upload& u : uploads) slots.push_back(u.slot);
        EXPECT_EQ(slots, c.uploadedSlots);
        EXPECT_EQ(pictures.water.width, c.water);
        EXPECT_EQ(pictures.background.width, c.background);
        EXPECT_EQ(pictures.alternate.width, c.alternate);
    }
}

}  // namespace
