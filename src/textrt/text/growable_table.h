// Growable tables: created with one row (row 0) of empty texts and zeros;
// growing keeps every row and adds empty ones. The table never has fewer than
// one row, so its highest row number is at least 0.
#pragma once

#include <algorithm>
#include <vector>

#include "textrt/text/run_error.h"
#include "textrt/text/run_time_memory.h"
#include "textrt/text/string_space.h"

namespace korvelin {

// Row is a record of Text and integer fields that default-constructs empty.
// kTextFields says how many texts a row holds: growing charges their
// descriptors to the string space (14 when it is used up). The rows' storage
// comes from the run time's allocator, so a table the host cannot hold
// raises 14 as well; either way the table keeps the rows it had.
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
    // The storage first: a refused request then changes nothing, and the
    // rows are made only once both the storage and the string space are had.
    if (wanted > rows_.capacity()) rows_.reserve(std::max(wanted, 2 * rows_.capacity()));
    ChargeStringSpace(Descriptors(wanted) - Descriptors(rows_.size()));
    rows_.resize(wanted);
  }

  // Row by number; callers keep to 0 .. High().
  Row& operator[](int row) { return rows_[static_cast<std::size_t>(row)]; }
  const Row& operator[](int row) const { return rows_[static_cast<std::size_t>(row)]; }

 private:
  static std::size_t Descriptors(std::size_t rows) {
    return rows * static_cast<std::size_t>(kTextFields) * kTextDescriptorBytes;
  }
  std::vector<Row, RunTimeAllocator<Row>> rows_;
};

}  // namespace korvelin
