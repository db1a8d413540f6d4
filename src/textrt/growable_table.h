// Growable tables: created with one row (row 0) of empty texts and zeros;
// growing keeps every row and adds empty ones. The table never has fewer than
// one row, so its highest row number is at least 0.
#pragma once

#include <new>
#include <vector>

#include "textrt/run_error.h"
#include "textrt/string_space.h"

namespace korvelin {

// Row is a record of Text and integer fields that default-constructs empty.
// kTextFields says how many texts a row holds: growing charges their
// descriptors to the string space (14 when it is used up); a row of numbers
// only that cannot be had raises 7.
template <typename Row, int kTextFields>
class GrowableTable {
 public:
  GrowableTable() { GrowTo(0); }
  GrowableTable(const GrowableTable&) = delete;
  GrowableTable& operator=(const GrowableTable&) = delete;
  ~GrowableTable() { ReleaseStringSpace(Descriptors(rows_.size())); }

  // Highest row number, at least 0.
  int High() const { return static_cast<int>(rows_.size()) - 1; }

  // Grows to rows 0 to high, keeping every row; a smaller high changes nothing.
  void GrowTo(int high) {
    std::size_t wanted = static_cast<std::size_t>(high) + 1;
    if (wanted <= rows_.size()) return;
    std::size_t added = Descriptors(wanted) - Descriptors(rows_.size());
    ChargeStringSpace(added);
    try {
      rows_.resize(wanted);
    } catch (const std::bad_alloc&) {
      ReleaseStringSpace(added);
      Raise(kTextFields > 0 ? kOutOfStringSpace : kOutOfMemory);
    }
  }

  // Row by number; callers keep to 0 .. High().
  Row& operator[](int row) { return rows_[static_cast<std::size_t>(row)]; }
  const Row& operator[](int row) const { return rows_[static_cast<std::size_t>(row)]; }

 private:
  static std::size_t Descriptors(std::size_t rows) {
    return rows * static_cast<std::size_t>(kTextFields) * kTextDescriptorBytes;
  }
  std::vector<Row> rows_;
};

}  // namespace korvelin
