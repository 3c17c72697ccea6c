#pragma once
// A growable list that keeps the two numbers a .NET List<T> carries into its
// save files: the capacity (length of the element storage) and the version
// (one more per modification). The game only appends and tests membership, so
// that is all this offers. The storage itself is never allocated ahead: the
// capacity is a number, the vector holds only the used entries, so a file that
// claims a capacity of two billion costs nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class T>
class NetList {
public:
    // The largest element storage .NET grows a list to.
    static constexpr int32_t kMaxCapacity = 0x7FEFFFFF;

    NetList() = default;

    // A list as read back from a file: entries, storage length and version as
    // stored. A capacity below the number of entries is raised to it so the
    // list can never break its own invariant (the reader rejects such files
    // before getting here).
    NetList(std::vector<T> items, int32_t capacity, int32_t version)
        : items_(std::move(items)), capacity_(capacity), version_(version) {
        const auto size = static_cast<int64_t>(items_.size());
        if (capacity_ < size) capacity_ = static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
    }

    // Appends as List<T>.Add does: storage 0 -> 4 on the first add, doubled
    // when full, version + 1 (wrapping, as .NET's unchecked int does).
    void Add(const T& value) {
        if (Size() == capacity_) {
            const int64_t grown = capacity_ == 0 ? 4 : static_cast<int64_t>(capacity_) * 2;
            capacity_ = static_cast<int32_t>(std::min<int64_t>(grown, kMaxCapacity));
            if (capacity_ < Size() + 1) capacity_ = Size() + 1;
        }
        items_.push_back(value);
        version_ = static_cast<int32_t>(static_cast<uint32_t>(version_) + 1u);
    }

    bool Contains(const T& value) const {
        return std::find(items_.begin(), items_.end(), value) != items_.end();
    }

    int32_t Size() const { return static_cast<int32_t>(items_.size()); }
    int32_t Capacity() const { return capacity_; }
    int32_t Version() const { return version_; }
    const std::vector<T>& Items() const { return items_; }
    // No bounds check, as with a vector; callers index below Size().
    const T& operator[](std::size_t i) const { return items_[i]; }

    friend bool operator==(const NetList&, const NetList&) = default;

private:
    std::vector<T> items_;
    int32_t capacity_ = 0;
    int32_t version_ = 0;
};
