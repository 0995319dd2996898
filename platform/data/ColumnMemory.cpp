#include "platform/data/ColumnMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Blocks from this size on are mapped on their own; smaller ones come from
// malloc, whose arenas serve them better.
constexpr std::size_t kMapFrom = kHugePage;

std::size_t roundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

std::size_t pageSize()
{
    static const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
}

// A fresh mapping of `bytes` (a multiple of kHugePage) that starts on a huge
// page boundary, advised to use huge pages. The kernel aligns large
// anonymous mappings by itself only since Linux 6.7: map one huge page more
// and cut off what lies outside the aligned part.
char* mapAligned(std::size_t bytes)
{
    const std::size_t span = bytes + kHugePage;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = roundUp(start, kHugePage);
    if (aligned > start)
        munmap(p, aligned - start);
    const std::uintptr_t end = start + span, alignedEnd = aligned + bytes;
    if (end > alignedEnd)
        munmap(reinterpret_cast<void*>(alignedEnd), end - alignedEnd);
    // Without effect where the system never gives huge pages; no harm either.
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

}  // namespace

void ColumnMemory::reserve(std::size_t bytes, std::size_t used)
{
    if (bytes <= capacity_)
        return;
    if (bytes < kMapFrom) {
        void* p = std::realloc(data_, bytes);
        if (!p)
            throw std::bad_alloc();
        data_ = static_cast<char*>(p);
        capacity_ = bytes;
        return;
    }
    const std::size_t size = roundUp(bytes, kHugePage);
    if (mapped_) {
        // Grown where it is when the address space behind it is free; else
        // its pages move into a larger aligned mapping, without a copy.
        void* p = mremap(data_, capacity_, size, 0);
        if (p != MAP_FAILED) {
            madvise(data_ + capacity_, size - capacity_, MADV_HUGEPAGE);
            capacity_ = size;
            return;
        }
        char* fresh = mapAligned(size);
        if (mremap(data_, capacity_, capacity_, MREMAP_MAYMOVE | MREMAP_FIXED, fresh) == MAP_FAILED) {
            munmap(fresh, size);
            throw std::bad_alloc();
        }
        data_ = fresh;
        capacity_ = size;
        return;
    }
    char* fresh = mapAligned(size);
    if (used)
        std::memcpy(fresh, data_, used);
    std::free(data_);
    data_ = fresh;
    capacity_ = size;
    mapped_ = true;
}

void ColumnMemory::shrink(std::size_t bytes)
{
    if (!mapped_ || !data_)
        return;  // malloc's blocks are small: not worth a copy
    const std::size_t size = roundUp(bytes == 0 ? 1 : bytes, pageSize());
    if (size >= capacity_)
        return;
    munmap(data_ + size, capacity_ - size);
    capacity_ = size;
}

void ColumnMemory::release() noexcept
{
    if (mapped_)
        munmap(data_, capacity_);
    else
        std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    mapped_ = false;
}
