#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/core/text.hpp"

namespace velmora::test {

// The numbers of one published table row "| 0.1 | -0.139 | ... |". A typographic minus (U+2212)
// reads as '-'.
inline std::vector<double> published_numbers(std::string_view row) {
  std::string text(row);
  for (std::size_t minus = text.find("\u2212"); minus != std::string::npos; minus = text.find("\u2212")) {
    text.replace(minus, std::string_view("\u2212").size(), "-");
  }
  std::string_view rest(text);
  rest.remove_prefix(1);
  std::vector<double> numbers;
  for (std::size_t bar = rest.find('|'); bar != std::string_view::npos; bar = rest.find('|')) {
    const std::optional<double> number = parse_decimal(rest.substr(0, bar));
    EXPECT_TRUE(number.has_value()) << row;
    numbers.push_back(number.value_or(0.0));
    rest.remove_prefix(bar + 1);
  }
  return numbers;
}

// Each published row equals the table row of its period, field by field as `numbers_of` lists them.
template <typename Row, typename NumbersOf>
void expect_rows_as_published(std::span<const Row> table, std::span<const std::string_view> published_rows,
                              NumbersOf numbers_of) {
  for (const std::string_view published : published_rows) {
    const std::vector<double> expected = published_numbers(published);
    bool found = false;
    for (const Row& row : table) {
      if (row.period_s != expected.front()) continue;
      EXPECT_EQ(numbers_of(row), expected) << published;
      found = true;
    }
    EXPECT_TRUE(found) << published;
  }
}

// The row of `table` at `period_s` (0.0 for PGA); a table without one fails the test.
template <typename Row>
const Row& row_at(std::span<const Row> table, double period_s) {
  const auto row = std::ranges::find(table, period_s, &Row::period_s);
  if (row == table.end()) throw std::out_of_range("no coefficient row at " + std::to_string(period_s) + " s");
  return *row;
}

// For tables printed one line per coefficient and one column per period ("| c1 | -0.6605 | -0.6914
// |"): each line equals its member over the table's rows, and the lines cover every member but
// the period.
template <typename Row>
void expect_columns_as_published(std::span<const Row> table,
                                 const std::vector<std::pair<double Row::*, std::string_view>>& lines) {
  EXPECT_EQ(lines.size() + 1, sizeof(Row) / sizeof(double));
  for (const auto& [member, line] : lines) {
    std::vector<double> stored;
    for (const Row& row : table) stored.push_back(row.*member);
    EXPECT_EQ(stored, published_numbers(line.substr(line.find('|', 1)))) << line;  // the values after the label
  }
}

// For tables printed one line per coefficient and one column per period, by default at PGA (period
// 0.0) and SA 0.1, 0.2, 0.5, 1 and 2 s: the table has these periods among its own, and their rows
// hold every coefficient as printed, so a wrong digit anywhere fails.
template <typename Row>
void expect_table_as_published(std::span<const Row> table,
                               const std::vector<std::pair<double Row::*, std::string_view>>& lines,
                               const std::vector<double>& printed_periods_s = {0.0, 0.1, 0.2, 0.5, 1.0, 2.0}) {
  std::vector<Row> printed_rows;
  for (const double period_s : printed_periods_s) {
    const auto row = std::ranges::find(table, period_s, &Row::period_s);
    ASSERT_NE(row, table.end()) << "no row at " << period_s << " s";
    printed_rows.push_back(*row);
  }
  expect_columns_as_published(std::span<const Row>(printed_rows), lines);
}

}  // namespace velmora::test
