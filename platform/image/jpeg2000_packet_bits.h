// The bits of a JPEG-2000 packet header as the decoder reads them: its bit
// stuffing, the tag trees of the code blocks' inclusion and missing
// bit-planes, and the coded number of new coding passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::image::jpeg2000 {

// The decoder's bit reader: after a byte 0xFF only seven bits of the next
// count, and bits past the end read as zero.
class Bits {
public:
    explicit Bits(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint32_t Bit() {
        if (count_ == 0) ByteIn();
        --count_;
        return (buffer_ >> count_) & 1;
    }
    uint32_t Read(uint32_t n) {
        uint32_t value = 0;
        for (uint32_t i = n; i-- > 0;)
            value |= Bit() << i;
        return value;
    }
    // To the next byte; a header ending in 0xFF takes the byte after it.
    bool Align() {
        bool ok = true;
        if ((buffer_ & 0xFF) == 0xFF) ok = ByteIn();
        count_ = 0;
        return ok;
    }
    size_t Used() const { return position_; }

private:
    bool ByteIn() {
        buffer_ = (buffer_ << 8) & 0xFFFF;
        count_ = buffer_ == 0xFF00 ? 7 : 8;
        if (position_ >= bytes_.size()) return false;
        buffer_ |= bytes_[position_++];
        return true;
    }

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    uint32_t buffer_ = 0;
    uint32_t count_ = 0;
};

// A tag tree over w x h leaves, as the decoder keeps it.
// Where each node of a tag tree over w x h leaves sends its value: the
// leaves first, row by row, then each coarser level, the root last (-1).
std::vector<int32_t> TagTreeParents(uint32_t w, uint32_t h);

class TagTree {
public:
    TagTree() = default;
    TagTree(uint32_t w, uint32_t h);

    void Reset() {
        value_.assign(parent_.size(), 999);
        low_.assign(parent_.size(), 0);
    }
    // Whether the leaf's value is below the threshold, reading what it takes.
    bool Decode(Bits& bits, uint32_t leaf, int32_t threshold);

private:
    std::vector<int32_t> parent_, value_, low_;
};

// The number of new coding passes a packet header gives a code block.
uint32_t PassCount(Bits& bits);

} // namespace platform::image::jpeg2000
