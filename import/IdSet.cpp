#include "import/IdSet.h"

#include <algorithm>

bool IdSet::insert(std::int64_t id)
{
    const std::int64_t key = id >> 16;  // rounds down for negative IDs too
    const auto low = std::uint16_t(id & 0xFFFF);
    if (!last_ || key != lastKey_) {
        last_ = &blocks_[key];  // node-based: the pointer outlives later insertions
        lastKey_ = key;
    }
    Block& b = *last_;
    if (!b.bits.empty()) {
        std::uint64_t& word = b.bits[low >> 6];
        const std::uint64_t bit = std::uint64_t(1) << (low & 63);
        if (word & bit)
            return false;
        word |= bit;
        return true;
    }
    // IDs in rising order, the usual case, go at the end.
    if (b.sorted.empty() || b.sorted.back() < low) {
        b.sorted.push_back(low);
    } else {
        const auto at = std::lower_bound(b.sorted.begin(), b.sorted.end(), low);
        if (at != b.sorted.end() && *at == low)
            return false;
        b.sorted.insert(at, low);
    }
    if (b.sorted.size() > kFewest) {
        b.bits.assign(1024, 0);
        for (const std::uint16_t v : b.sorted)
            b.bits[v >> 6] |= std::uint64_t(1) << (v & 63);
        std::vector<std::uint16_t>().swap(b.sorted);
    }
    return true;
}
