#pragma once

// A model's coefficients by period: rows of a literal struct whose first member is `period_s`, the
// PGA row under 0.0 first, then the SA periods strictly ascending. The order is checked while
// compiling; SA periods are matched exactly, never interpolated.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <vector>

#include "velmora/gmpe/capabilities.hpp"

namespace velmora {

// What the model contract asks of a coefficient table.
template <typename Row>
class CoefficientRows {
 public:
  constexpr explicit CoefficientRows(std::span<const Row> rows) noexcept : rows_(rows) {}

  constexpr bool has_pga() const noexcept { return !rows_.empty() && rows_.front().period_s == 0.0; }
  constexpr const Row& pga_row() const noexcept { return rows_.front(); }

  // The SA ordinates the table declares: every key above zero, 5 % damping.
  std::vector<SpectralAcceleration> sa_ordinates() const {
    std::vector<SpectralAcceleration> ordinates;
    for (const Row& row : rows_) {
      if (row.period_s > 0.0) ordinates.emplace_back(row.period_s);
    }
    return ordinates;
  }

  // The row under a key the table has, such as a key of a table checked by `keys_within` against this one.
  constexpr const Row& keyed_row(double period_s) const noexcept {
    return *std::lower_bound(rows_.begin(), rows_.end(), period_s,
                             [](const Row& candidate, double key) { return candidate.period_s < key; });
  }

  // The row of an SA period: the key within 1e-12 s of the period. A period without a row is
  // refused by `require_sa` of capabilities built from this table, with its message. Keys are more
  // than 2e-12 s apart, so a binary search finds the only candidate; nothing is allocated.
  const Row& sa_row(double period_s, const GmpeCapabilities& capabilities) const {
    constexpr double tolerance_s = 1e-12;
    const auto row = std::lower_bound(rows_.begin(), rows_.end(), period_s - tolerance_s,
                                      [](const Row& candidate, double key) { return candidate.period_s < key; });
    if (row != rows_.end() && row->period_s > 0.0 && std::fabs(row->period_s - period_s) <= tolerance_s) return *row;
    capabilities.require_sa(period_s);
    throw std::logic_error("Coefficient table lacks a declared SA period.");
  }

 private:
  std::span<const Row> rows_;
};

// The table itself, held as `constexpr` data in the model's source. A key that is negative, NaN or
// not above the one before (by more than 2e-12 s) stops the build.
template <typename Row, std::size_t N>
class CoefficientTable {
 public:
  consteval explicit CoefficientTable(const std::array<Row, N>& rows) : rows_(rows) {
    static_assert(N > 0, "a coefficient table needs a row");
    // A throw during constant evaluation is a compile error.
    if (!(rows_[0].period_s >= 0.0)) throw std::logic_error("coefficient keys must be periods of zero or more");
    for (std::size_t i = 1; i < N; ++i) {
      // Keys more than twice the matching tolerance apart: a period matches at most one row.
      if (!(rows_[i - 1].period_s + 2e-12 < rows_[i].period_s)) throw std::logic_error("coefficient keys must ascend");
    }
  }

  // The rows, as a model's `coefficient_table()` hands them out (implicitly, so that it returns the table).
  constexpr operator std::span<const Row>() const noexcept { return rows_; }  // NOLINT(google-explicit-constructor)

 private:
  std::array<Row, N> rows_;
};

// Whether every key of `subset` is a key of `rows`, exactly: checked while compiling where one table
// adds columns to another's rows at some of its periods.
template <typename SubsetRow, typename Row>
constexpr bool keys_within(std::span<const SubsetRow> subset, std::span<const Row> rows) noexcept {
  return std::all_of(subset.begin(), subset.end(), [rows](const SubsetRow& added) {
    return std::any_of(rows.begin(), rows.end(), [&added](const Row& row) { return row.period_s == added.period_s; });
  });
}

}  // namespace velmora
