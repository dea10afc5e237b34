// The preview's summary of the library's time per frame.
#include <gtest/gtest.h>

#include <vector>

#include "preview/preview_run.h"

namespace {

TEST(Percentile, NearestRank) {
    EXPECT_EQ(percentile({}, 0.5), 0.0);
    EXPECT_EQ(percentile({7}, 0.95), 7.0);
    EXPECT_EQ(percentile({4, 1, 3, 2}, 0.5), 2.0);
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);
    EXPECT_EQ(percentile(hundred, 0.5), 50.0);
    EXPECT_EQ(percentile(hundred, 0.95), 95.0);
    EXPECT_EQ(percentile(hundred, 1.0), 100.0);
}

}  // namespace
