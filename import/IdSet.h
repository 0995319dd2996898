#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

// The IDs an import has seen, to find one given twice without holding every
// entry. Compact when the IDs lie close together, as a ledger's do: each
// block of 65,536 numbers costs 2 bytes an ID while it holds few of them and
// 8 KB once it holds more than 4,096, a bit each; a million IDs from 1 up
// take 16 blocks, 128 KB. IDs scattered far apart cost about 100 bytes each.
class IdSet {
public:
    // Adds `id`; false when it was there already.
    bool insert(std::int64_t id);

private:
    struct Block {
        std::vector<std::uint16_t> sorted;  // while few
        std::vector<std::uint64_t> bits;    // once many
    };
    static constexpr std::size_t kFewest = 4096;
    std::unordered_map<std::int64_t, Block> blocks_;
    std::int64_t lastKey_ = 0;
    Block* last_ = nullptr;
};
