// The fuzz targets' comparison of a kernel with its twin: the same float bit
// for bit, any NaN matching any NaN (payloads may differ).
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

inline bool sameFloat(float a, float b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool sameFloats(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameFloat(a[i], b[i])) return false;
    return true;
}
