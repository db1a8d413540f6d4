// A growable array of plain values in counted host memory (host_memory.h)
// that reports a refused growth by its result instead of throwing: the
// storage of what the directory cache may keep or drop at will.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "host/host_memory.h"

namespace korvelin {

template <typename T>
class HostArray {
  static_assert(std::is_trivially_copyable_v<T>, "a HostArray moves its items as bytes");

 public:
  HostArray() = default;
  HostArray(const HostArray&) = delete;
  HostArray& operator=(const HostArray&) = delete;
  ~HostArray() { Clear(); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return items_; }
  const T* data() const { return items_; }
  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }

  // Appends count items; false, leaving the array as it was, when the memory is refused.
  bool Append(const T* items, std::size_t count) {
    if (!Reserve(size_ + count)) return false;
    if (count > 0) std::memcpy(items_ + size_, items, count * sizeof(T));
    size_ += count;
    return true;
  }
  // Inserts item before position at; false, leaving the array as it was, when the memory is refused.
  bool Insert(std::size_t at, const T& item) {
    if (!Reserve(size_ + 1)) return false;
    std::memmove(items_ + at + 1, items_ + at, (size_ - at) * sizeof(T));
    items_[at] = item;
    ++size_;
    return true;
  }
  void Erase(std::size_t at) {
    std::memmove(items_ + at, items_ + at + 1, (size_ - at - 1) * sizeof(T));
    --size_;
  }
  // Gives the storage back.
  void Clear() {
    if (items_ != nullptr) FreeHostMemory(items_, capacity_ * sizeof(T));
    items_ = nullptr;
    size_ = capacity_ = 0;
  }

 private:
  bool Reserve(std::size_t wanted) {
    if (wanted <= capacity_) return true;
    std::size_t capacity = capacity_ < 8 ? 8 : capacity_;
    while (capacity < wanted) capacity *= 2;
    T* grown = static_cast<T*>(AllocateHostMemory(capacity * sizeof(T)));
    if (grown == nullptr) return false;
    if (size_ > 0) std::memcpy(grown, items_, size_ * sizeof(T));
    if (items_ != nullptr) FreeHostMemory(items_, capacity_ * sizeof(T));
    items_ = grown;
    capacity_ = capacity;
    return true;
  }

  T* items_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace korvelin
