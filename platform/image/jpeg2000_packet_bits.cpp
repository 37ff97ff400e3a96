// Tag trees and pass counts of JPEG-2000 packet headers, read bit by bit
// as the decoder reads them.
#include "platform/image/jpeg2000_packet_bits.h"

#include <utility>

namespace platform::image::jpeg2000 {

std::vector<int32_t> TagTreeParents(uint32_t w, uint32_t h) {
    if (uint64_t(w) * h == 0) return {};
    std::vector<std::pair<uint32_t, uint32_t>> levels;
    for (uint32_t lw = w, lh = h;; lw = (lw + 1) / 2, lh = (lh + 1) / 2) {
        levels.push_back({lw, lh});
        if (uint64_t(lw) * lh <= 1) break;
    }
    size_t total = 0;
    for (const auto& [lw, lh] : levels)
        total += size_t(lw) * lh;
    std::vector<int32_t> parents(total, -1);
    size_t start = 0;
    for (size_t l = 0; l + 1 < levels.size(); ++l) {
        const auto [lw, lh] = levels[l];
        const size_t next = start + size_t(lw) * lh;
        const uint32_t pw = levels[l + 1].first;
        for (uint32_t y = 0; y < lh; ++y)
            for (uint32_t x = 0; x < lw; ++x)
                parents[start + size_t(y) * lw + x] = int32_t(next + size_t(y / 2) * pw + x / 2);
        start = next;
    }
    return parents;
}

TagTree::TagTree(uint32_t w, uint32_t h) : parent_(TagTreeParents(w, h)) {
    Reset();
}

bool TagTree::Decode(Bits& bits, uint32_t leaf, int32_t threshold) {
    int32_t path[32];
    int depth = 0;
    for (int32_t node = int32_t(leaf); node >= 0 && depth < 32; node = parent_[size_t(node)])
        path[depth++] = node;
    int32_t low = 0, node = 0;
    for (int i = depth - 1; i >= 0; --i) {
        node = path[i];
        if (low > low_[size_t(node)])
            low_[size_t(node)] = low;
        else
            low = low_[size_t(node)];
        while (low < threshold && low < value_[size_t(node)]) {
            if (bits.Bit())
                value_[size_t(node)] = low;
            else
                ++low;
        }
        low_[size_t(node)] = low;
    }
    return value_[size_t(node)] < threshold;
}

uint32_t PassCount(Bits& bits) {
    if (!bits.Bit()) return 1;
    if (!bits.Bit()) return 2;
    uint32_t n = bits.Read(2);
    if (n != 3) return 3 + n;
    n = bits.Read(5);
    if (n != 31) return 6 + n;
    return 37 + bits.Read(7);
}

} // namespace platform::image::jpeg2000
