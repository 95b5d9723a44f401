#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/gui/session/input_records.hpp"

namespace velmora::gui {

// One source of the editors: field key to text, exactly as typed.
using SourceEntry = std::map<std::string, std::string>;

// The window's three source lists; the source-type form variable chooses which becomes the project.
// Point entries hold "name", "source_id", "latitude", "longitude", "depth", "a", "b", "mmin", "mmax",
// "dm", "rake"; fault entries "name", "source_id", "coordinates", "vertex_count", "a", "b", "mmin",
// "mmax", "dm", "upper_depth", "lower_depth", "dip", "rake", "spacing"; area entries "name",
// "source_id", "a", "b", "mmin", "mmax", "dm", "coordinates" and optionally "corner_count".
// Coordinates are "lat,lon" pairs separated by ";".
struct SourceStore {
  std::vector<SourceEntry> point;
  std::vector<SourceEntry> fault;
  std::vector<SourceEntry> area;
};

// One of the three example area sources the window starts with.
struct ExampleAreaSource {
  std::string_view name;
  std::string_view source_id;
  std::string_view a;
  std::string_view b;
  std::string_view mmin;
  std::string_view mmax;
  std::string_view dm;
  std::string_view coordinates;
};

// The built-in example area sources, in order.
extern const std::array<ExampleAreaSource, 3> BUILTIN_TALORVIN_II_AREA_SOURCES;

// Fresh copies of the example area sources as editor entries (no "corner_count").
std::vector<SourceEntry> example_area_entries();

// The lists at start: the STEP 1 point source, one fault and the three example area sources.
SourceStore initial_source_store();

// The number of non-blank pieces of the text split on ";".
std::size_t corner_count(std::string_view coordinates);

// The values all area sources of the window share, taken from the form.
struct SharedAreaValues {
  double hypocentral_depth_km;
  double annulus_width_km;
  double annulus_angular_step_degrees;
  std::string occurrence_model;
  double rake_degrees;
};

// The entries as session input records, in list order. Numbers are read with parse_form_number
// (counts as whole numbers); the first failure ends the conversion with its message:
// "Fault source {i}: vertex count does not match coordinate count." and "Source {i}: corner count
// is {declared}, but {actual} coordinate pairs were entered." (i counted from 1).
std::vector<GuiPointSourceInput> point_source_inputs(const std::vector<SourceEntry>& entries);
std::vector<GuiFaultSourceInput> fault_source_inputs(const std::vector<SourceEntry>& entries);
std::vector<GuiAreaSourceInput> area_source_inputs(const std::vector<SourceEntry>& entries,
                                                   const SharedAreaValues& shared);

}  // namespace velmora::gui
