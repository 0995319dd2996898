#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

// The memory of one column of a row store: a block of bytes that grows.
//
// A million rows fill tens of megabytes at once, and most of that time would
// go to the kernel handing out fresh 4 KiB pages one fault at a time. A large
// block therefore gets a mapping of its own, aligned for transparent huge
// pages and advised to use them (where the system allows it only on request,
// as Debian's default does); it grows by moving its pages to a larger mapping,
// never by copying them, and gives back what it does not hold.
class ColumnMemory {
public:
    ColumnMemory() = default;
    ~ColumnMemory() { release(); }
    ColumnMemory(ColumnMemory&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          capacity_(std::exchange(other.capacity_, 0)),
          mapped_(std::exchange(other.mapped_, false))
    {
    }
    ColumnMemory& operator=(ColumnMemory&& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(capacity_, other.capacity_);
        std::swap(mapped_, other.mapped_);
        return *this;
    }
    ColumnMemory(const ColumnMemory&) = delete;
    ColumnMemory& operator=(const ColumnMemory&) = delete;

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }

    // Room for at least `bytes`, the first `used` of them kept. Raises
    // std::bad_alloc when there is no memory.
    void reserve(std::size_t bytes, std::size_t used);
    // Gives back the room beyond `bytes` (rounded up to a page).
    void shrink(std::size_t bytes);
    void release() noexcept;

private:
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
    bool mapped_ = false;
};

// An array of plain values over ColumnMemory.
template <typename T>
class ColumnArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return memory_.capacity() / sizeof(T); }
    T* data() { return reinterpret_cast<T*>(memory_.data()); }
    const T* data() const { return reinterpret_cast<const T*>(memory_.data()); }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    std::size_t bytesHeld() const { return memory_.capacity(); }

    // Room for exactly `n` values, so that filling them moves nothing.
    void reserve(std::size_t n)
    {
        if (n > capacity())
            memory_.reserve(n * sizeof(T), size_ * sizeof(T));
    }
    void push_back(T value)
    {
        if (size_ == capacity())
            grow(size_ + 1);
        data()[size_++] = value;
    }
    void append(const T* values, std::size_t n)
    {
        if (size_ + n > capacity())
            grow(size_ + n);
        if (n)
            std::memcpy(data() + size_, values, n * sizeof(T));
        size_ += n;
    }
    // Makes `n` more values, left for the caller to fill; returns the first.
    T* extend(std::size_t n)
    {
        if (size_ + n > capacity())
            grow(size_ + n);
        T* first = data() + size_;
        size_ += n;
        return first;
    }
    void insert(std::size_t at, T value)
    {
        if (size_ == capacity())
            grow(size_ + 1);
        std::memmove(data() + at + 1, data() + at, (size_ - at) * sizeof(T));
        data()[at] = value;
        ++size_;
    }
    void erase(std::size_t at)
    {
        std::memmove(data() + at, data() + at + 1, (size_ - at - 1) * sizeof(T));
        --size_;
    }
    // No values; the memory stays for the next ones.
    void clear() { size_ = 0; }
    void release()
    {
        memory_.release();
        size_ = 0;
    }
    void shrinkToFit() { memory_.shrink(size_ * sizeof(T)); }

private:
    void grow(std::size_t needed)
    {
        std::size_t n = capacity() + capacity() / 2;
        if (n < needed)
            n = needed;
        if (n < 16)
            n = 16;
        memory_.reserve(n * sizeof(T), size_ * sizeof(T));
    }

    ColumnMemory memory_;
    std::size_t size_ = 0;
};
