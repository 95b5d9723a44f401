#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/gui/window/source_store.hpp"

namespace velmora::gui {

// The entry a count increase appends at the 1-based position k, one per editor.
SourceEntry new_point_entry(int k);
SourceEntry new_fault_entry(int k);
SourceEntry new_area_entry(int k);
// The Area Source Manager's own template (other corners, other key order in the form).
SourceEntry new_manager_area_entry(int k);

using NewSourceEntry = SourceEntry (*)(int k);

// The limits of a source-count field and the refusal of a count outside them.
struct SourceCountRule {
  int max_count;
  std::string_view out_of_range_message;
};
inline constexpr SourceCountRule EDITOR_SOURCE_COUNT{50, "Source count must be between 1 and 50."};
inline constexpr SourceCountRule MANAGER_SOURCE_COUNT{20, "Area source count must be 1–20."};

// Resizes a list to the typed count: template entries are appended, entries beyond it are removed
// from the end. The count must be a whole number in 1..max_count; otherwise the list is unchanged
// and std::invalid_argument is raised ("\"{text}\" is not a whole number." or the rule's message).
// Returns the count.
int apply_source_count(std::vector<SourceEntry>& entries, std::string_view count_text, const SourceCountRule& rule,
                       NewSourceEntry new_entry);

// A coordinates text area's content as one entry value: trimmed, line breaks replaced by ";".
std::string coordinates_from_lines(std::string_view text);

}  // namespace velmora::gui
