/*
 * Turns a whole string into a number through the C library parsers, leaving value untouched
 * whenever it returns false.
 */
#include "hostkit/text_numbers.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

bool parseInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

bool parseFloat(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    float parsed = std::strtof(text.c_str(), &end);
    // strtof reads "inf" and "nan" without setting errno, so only the isfinite test turns them
    // away.
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}
