/*
 * Provides fixed-size arrays whose allowed indices run from Lo to Hi, and a growable list indexed
 * from 1. Both map the caller's index to a zero-based offset in private storage: RangeArray over a
 * std::array and OneBasedList over a std::vector. Every element access goes through an Offset
 * check, so an index outside the range throws std::out_of_range instead of reading stray memory.
 */
#pragma once
// Fixed arrays whose index range is part of their meaning (1..24 conditions,
// 0..2 sections), so code reads with the numbers used throughout the program.
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace trovalin {

template <typename T, int Lo, int Hi>
class RangeArray {
  // A reversed range fails to compile, so Size is always at least 1.
  static_assert(Hi >= Lo, "empty range");

 public:
  static constexpr int First = Lo;
  static constexpr int Last = Hi;
  // For RangeArray<T, 1, 24>, Size is 24, index 1 maps to offset 0 and index 24 to offset 23.
  static constexpr std::size_t Size = static_cast<std::size_t>(Hi - Lo + 1);

  T& operator[](int i) { return items_[Offset(i)]; }
  const T& operator[](int i) const { return items_[Offset(i)]; }
  T& operator()(int i) { return items_[Offset(i)]; }
  const T& operator()(int i) const { return items_[Offset(i)]; }

  static constexpr bool Contains(int i) { return i >= Lo && i <= Hi; }
  void Fill(const T& v) { items_.fill(v); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // Defaulted equality compares the elements in order.
  bool operator==(const RangeArray&) const = default;

 private:
  // Both operator[] and operator() pass through here. Index 0 of a 1..24 array throws with the
  // message "index 0 outside 1..24".
  static std::size_t Offset(int i) {
    if (i < Lo || i > Hi) {
      throw std::out_of_range("index " + std::to_string(i) + " outside " + std::to_string(Lo) +
                              ".." + std::to_string(Hi));
    }
    return static_cast<std::size_t>(i - Lo);
  }
  // The empty braces value-initialise the elements, so numeric elements start at zero.
  std::array<T, Size> items_{};
};

// A list indexed 1..Count(), as the measured points are.
template <typename T>
class OneBasedList {
 public:
  OneBasedList() = default;
  explicit OneBasedList(std::size_t n) : items_(n) {}

  int Count() const { return static_cast<int>(items_.size()); }
  // Offset rejects indices below 1, and at() rejects those above Count(); both throw
  // std::out_of_range.
  T& operator()(int i) { return items_.at(Offset(i)); }
  const T& operator()(int i) const { return items_.at(Offset(i)); }
  // A negative count empties the list instead of being cast to a huge size.
  void Resize(int n) { items_.resize(n < 0 ? 0 : static_cast<std::size_t>(n)); }
  void Add(const T& v) { items_.push_back(v); }
  void Clear() { items_.clear(); }
  std::vector<T>& Items() { return items_; }
  const std::vector<T>& Items() const { return items_; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  bool operator==(const OneBasedList&) const = default;

 private:
  static std::size_t Offset(int i) {
    if (i < 1) throw std::out_of_range("index " + std::to_string(i) + " below 1");
    return static_cast<std::size_t>(i - 1);
  }
  std::vector<T> items_;
};

}  // namespace trovalin
