/*
 * Turns a CSV table into a list of failure messages, empty when the model agrees.
 * verify_model_table maps the header to column positions, wraps each later line in a Row, takes
 * the model for that row's options from ModelsByOptions, and compares either the computed values
 * or, when the "error" cell is filled, the refusal message. An exception from one row becomes that
 * row's failure and the next rows still run. Row and ModelsByOptions keep references to the
 * columns and the model entry, which must outlive them.
 */
#pragma once

// Reads a model's verification table (tests/data/gmpe/<MODEL>/*.csv, described in the README
// there) and evaluates the model on every row. Each failure names the file, the line and the
// column, with the expected and the computed value.

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gmpe/model_list.hpp"

namespace velmora::test {

namespace verification {

// The fields of one CSV line; a field in double quotes may hold commas, and "" in it is a quote.
inline std::vector<std::string> split_fields(std::string_view line) {
  // Starting with one field makes the count one more than the number of separating commas: "a,,b"
  // gives "a", "" and "b", and an empty line gives one empty field.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Must be tested before the single quote below, which would otherwise close and reopen the
    // field and lose the character. The quoted field "say ""hi""" becomes say "hi".
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// A table's columns by name, read once from its header.
using Columns = std::map<std::string, std::size_t, std::less<>>;

inline Columns columns_of(const std::vector<std::string>& header) {
  Columns columns;
  // emplace keeps the first position when a name occurs twice in the header.
  for (std::size_t i = 0; i < header.size(); ++i) columns.emplace(header[i], i);
  return columns;
}

// The cells of one row by column name; an empty cell is absent.
class Row {
 public:
  // Keeps a reference to the columns but owns its fields.
  Row(const Columns& columns, std::vector<std::string> fields) : columns_(columns), fields_(std::move(fields)) {}

  // A column missing from the header, a line too short to reach it and an empty cell all read as
  // absent, so a table may leave out the optional columns it does not need.
  std::optional<std::string> text(std::string_view column) const {
    const auto index = columns_.find(column);
    if (index == columns_.end() || index->second >= fields_.size() || fields_[index->second].empty())
      return std::nullopt;
    return fields_[index->second];
  }
  std::optional<double> number(std::string_view column) const {
    const std::optional<std::string> cell = text(column);
    if (!cell) return std::nullopt;
    double value = 0.0;
    // from_chars ignores the locale and skips no leading spaces. The whole cell must be used up:
    // "7.5x" stops at the x and is refused rather than read as 7.5.
    const auto [end, error] = std::from_chars(cell->data(), cell->data() + cell->size(), value);
    if (error != std::errc() || end != cell->data() + cell->size())
      throw std::invalid_argument(
          std::string("column ").append(column).append(": \"").append(*cell).append("\" is not a number"));
    return value;
  }
  std::optional<bool> boolean(std::string_view column) const {
    const std::optional<std::string> cell = text(column);
    if (!cell) return std::nullopt;
    if (*cell != "true" && *cell != "false")
      throw std::invalid_argument(std::string("column ").append(column).append(": not true or false"));
    return *cell == "true";
  }
  // The constructor options: the cells of the columns "option.NAME".
  Json options() const {
    Json options = Json::object();
    // The map is sorted, so the names with this prefix stand together: lower_bound finds the first
    // and the loop ends at the first name without it.
    for (auto column = columns_.lower_bound("option.");
         column != columns_.end() && column->first.starts_with("option."); ++column) {
      // Dropping the seven characters of "option." leaves the bare name. The value is passed on as
      // text, and an empty cell adds no option at all.
      if (const auto cell = text(column->first)) options[column->first.substr(7)] = *cell;
    }
    return options;
  }

 private:
  const Columns& columns_;
  std::vector<std::string> fields_;
};

// Magnitude, distance and vs30 are required: value() throws on an absent cell, and
// verify_model_table reports that with the line. The other cells are passed on as absent, except
// backarc, which becomes false.
inline GmpeInput input_of(const Row& row) {
  std::optional<DistanceMeasures> distances;
  // The epicentral distance decides whether the row has a set of distances. When it is given, the
  // hypocentral and Joyner-Boore ones are required as well, and the last three stay optional.
  if (const auto epicentral = row.number("distances.epicentral_km")) {
    distances = DistanceMeasures(*epicentral, row.number("distances.hypocentral_km").value(),
                                 row.number("distances.joyner_boore_km").value(), row.number("distances.rupture_km"),
                                 row.number("distances.rx_km"), row.number("distances.ry0_km"));
  }
  std::optional<DistanceMeasureValue> measure;
  if (const auto text = row.text("distance_measure")) measure = *text;
  return GmpeInput({.magnitude = row.number("magnitude").value(),
                    .distance_km = row.number("distance_km").value(),
                    .vs30_m_s = row.number("vs30_m_s").value(),
                    .distances = distances,
                    .distance_measure = measure,
                    .rake_degrees = row.number("rake_degrees"),
                    .dip_degrees = row.number("dip_degrees"),
                    .ztor_km = row.number("ztor_km"),
                    .width_km = row.number("width_km"),
                    .z1pt0_m = row.number("z1pt0_m"),
                    .z2pt5_km = row.number("z2pt5_km"),
                    .vs30_measured = row.boolean("vs30_measured"),
                    .hypocentral_depth_km = row.number("hypocentral_depth_km"),
                    .backarc = row.boolean("backarc").value_or(false)});
}

// The row's model, made once for each set of options a table uses.
class ModelsByOptions {
 public:
  explicit ModelsByOptions(const GmpeModelEntry& entry) : entry_(entry) {}

  // The returned reference stays usable while this object lives, since a map does not move its
  // elements when others are added.
  const PgaGmpe& model_of(const Row& row) {
    const Json options = row.options();
    // Options are gathered in sorted column order, so equal sets dump to the same key. A new key
    // starts with a null pointer; if making the model throws, it stays null and the next row with
    // these options tries again.
    GmpePtr& model = models_[options.dump()];
    if (model != nullptr) return *model;
    if (options.empty()) {
      model = entry_.factory();
    } else if (entry_.options_factory == nullptr) {
      throw std::invalid_argument("the model takes no options");
    } else {
      model = entry_.options_factory(options);
    }
    return *model;
  }

 private:
  const GmpeModelEntry& entry_;
  std::map<std::string, GmpePtr> models_;
};

// An absent imt equals neither name and ends in the exception. SA rows also need a period_s cell.
inline LognormalGroundMotion evaluate(const PgaGmpe& model, const Row& row) {
  const GmpeInput inputs = input_of(row);
  if (row.text("imt") == "PGA") return model.pga(inputs);
  if (row.text("imt") != "SA") throw std::invalid_argument("column imt: neither PGA nor SA");
  return model.as_sa()->sa(inputs, row.number("period_s").value());
}

// The message of the ValidationError the row's evaluation raises, or a description of what it did
// instead.
inline std::string refusal_of(const PgaGmpe& model, const Row& row) {
  // The input is built inside evaluate, so a ValidationError from its construction counts as a
  // refusal too. Other exceptions pass through to the caller.
  try {
    evaluate(model, row);
  } catch (const ValidationError& error) {
    return error.what();
  }
  return "no refusal";
}

}  // namespace verification

// The failures of `type_name`'s model on the rows of `table`; empty when every compared field
// agrees within the row's tolerance.
inline std::vector<std::string> verify_model_table(std::string_view type_name, const std::filesystem::path& table) {
  using verification::Row;
  std::vector<std::string> failures;
  const std::string file = table.parent_path().filename().string() + "/" + table.filename().string();
  const GmpeModelEntry* entry = find_gmpe_model(type_name);
  if (entry == nullptr || entry->factory == nullptr)
    return {file + ": no model " + std::string(type_name) + " in this build"};

  verification::ModelsByOptions models(*entry);
  std::ifstream in(table);
  std::string line;
  // A file that cannot be opened ends here as well, since reading its first line fails.
  if (!std::getline(in, line)) return {file + ": no header"};
  const verification::Columns columns = verification::columns_of(verification::split_fields(line));
  for (std::size_t line_number = 2; std::getline(in, line); ++line_number) {
    const std::string where = file + " line " + std::to_string(line_number);
    try {
      const Row row(columns, verification::split_fields(line));
      if (const std::optional<std::string> refusal = row.text("error")) {
        // The model is made before refusal_of starts catching, so an error from its options is
        // listed as a failure of the row and not compared with the cell.
        const std::string outcome = verification::refusal_of(models.model_of(row), row);
        if (outcome != *refusal)
          failures.push_back(where + ": expected the refusal \"" + *refusal + "\", got " + outcome);
        continue;
      }
      const LognormalGroundMotion motion = verification::evaluate(models.model_of(row), row);
      const double tolerance = row.number("tolerance").value();
      const std::vector<std::pair<std::string, std::optional<double>>> computed{{"mean_ln_g", motion.mean_ln_g()},
                                                                                {"sigma_ln", motion.sigma_ln()},
                                                                                {"tau_ln", motion.tau_ln()},
                                                                                {"phi_ln", motion.phi_ln()}};
      for (const auto& [column, value] : computed) {
        // An empty or missing expected cell leaves that quantity unchecked.
        const std::optional<double> expected = row.number(column);
        if (!expected) continue;
        // A computed NaN makes this comparison false and is therefore reported, as is an expected
        // value for which the model gives nothing.
        if (value && std::fabs(*value - *expected) <= tolerance) continue;
        failures.push_back(where + ", column " + column + ": expected " + format_shortest(*expected) + ", got " +
                           (value ? format_shortest(*value) : "nothing") + " (tolerance " + format_general(tolerance) +
                           ")");
      }
    } catch (const std::exception& error) {
      failures.push_back(where + ": " + error.what());
    }
  }
  return failures;
}

}  // namespace velmora::test
