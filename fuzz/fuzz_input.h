// Reads typed values off a fuzzer's byte string. Past the end every read
// gives zero, so any byte string is a whole input. Floats are taken bit for
// bit: NaNs, infinities, subnormals and huge values all come through.
// Plain C++ (no libFuzzer header) so that the unit tests can replay inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    template <typename T>
    T take() {
        T value{};
        const size_t n = size_ - offset_ < sizeof(T) ? size_ - offset_ : sizeof(T);
        if (n > 0) std::memcpy(&value, data_ + offset_, n);
        offset_ += n;
        return value;
    }

    // An integer in [lo, hi] (hi - lo + 1 must fit 32 bits).
    int32_t takeInRange(int32_t lo, int32_t hi) {
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
        return static_cast<int32_t>(lo + static_cast<int64_t>(take<uint32_t>() % span));
    }

    bool takeBool() { return (take<uint8_t>() & 1) != 0; }
    bool empty() const { return offset_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};
