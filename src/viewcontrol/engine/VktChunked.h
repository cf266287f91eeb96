#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace vkt {

/// A growable array of trivially copyable values in fixed blocks of 2^Bits entries.
/// Growing never moves or copies what is stored, so a large layer costs its entries and
/// not the spare capacity and abandoned buffers of repeated reallocation. Indices are
/// stable until `shrink` or `clear`.
template <class T, unsigned Bits = 15> class ChunkedArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr std::size_t kBlock = std::size_t(1) << Bits;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T &operator[](std::size_t i) { return blocks_[i >> Bits].get()[i & (kBlock - 1)]; }
    const T &operator[](std::size_t i) const { return blocks_[i >> Bits].get()[i & (kBlock - 1)]; }
    T &back() { return (*this)[size_ - 1]; }

    /// Throws std::bad_alloc when no block can be had; the array is then unchanged.
    void push_back(const T &value)
    {
        if (size_ == blocks_.size() * kBlock) {
            void *raw = std::malloc(kBlock * sizeof(T));
            if (!raw)
                throw std::bad_alloc();
            std::unique_ptr<T, Free> block(static_cast<T *>(raw));
            blocks_.push_back(std::move(block));
        }
        T *slot = &blocks_[size_ >> Bits].get()[size_ & (kBlock - 1)];
        ::new (static_cast<void *>(slot)) T(value);
        ++size_;
    }

    /// Drops entries from the end down to `n` and frees blocks no longer used.
    void shrink(std::size_t n)
    {
        if (n >= size_)
            return;
        size_ = n;
        blocks_.resize((size_ + kBlock - 1) / kBlock);
    }

    void clear()
    {
        blocks_.clear();
        blocks_.shrink_to_fit();
        size_ = 0;
    }

    std::size_t capacityBytes() const { return blocks_.size() * kBlock * sizeof(T); }

private:
    struct Free
    {
        void operator()(T *p) const { std::free(p); }
    };
    std::vector<std::unique_ptr<T, Free>> blocks_;
    std::size_t size_ = 0;
};

} // namespace vkt
