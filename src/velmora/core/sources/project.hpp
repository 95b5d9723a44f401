#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "velmora/core/geometry/site.hpp"
#include "velmora/core/json_fwd.hpp"
#include "velmora/core/sources/seismic_source.hpp"

namespace velmora {

// The only project file format read or written.
inline constexpr std::string_view SCHEMA_VERSION = "0.3";
// The country of new projects, in its official name.
inline constexpr std::string_view DEFAULT_COUNTRY = "Türkiye";

using ModeledSourcePtr = std::shared_ptr<const ModeledSource>;

// What an engineer saves and reopens: a named site with an ordered list of seismic sources, plus
// identity and provenance. Mutable through add_source and remove_source, which leave the list as it
// was when they fail.
class Project {
 public:
  // The software version recorded in new projects. A class member, since the results package has
  // a software version of its own and both are used together.
  static constexpr std::string_view SOFTWARE_VERSION = "0.28.0";

  struct Fields {
    std::string name;
    Site site;
    std::string country = std::string(DEFAULT_COUNTRY);
    std::string software_version = std::string(SOFTWARE_VERSION);
    std::optional<std::string> project_id;   // absent: a new random UUID
    std::optional<std::string> created_utc;  // absent: the current time, YYYY-MM-DDTHH:MM:SS[.ffffff]+00:00
    std::vector<ModeledSourcePtr> sources;
  };

  // Checks, in order: the name and the country are not blank, the country is not "Turkey", the
  // project ID is a UUID, the creation time is an ISO 8601 date-time with a UTC offset, the source
  // IDs are unique.
  explicit Project(Fields fields);

  const std::string& name() const noexcept { return name_; }
  const Site& site() const noexcept { return site_; }
  const std::string& country() const noexcept { return country_; }
  const std::string& software_version() const noexcept { return software_version_; }
  const std::string& project_id() const noexcept { return project_id_; }
  const std::string& created_utc() const noexcept { return created_utc_; }
  const std::vector<ModeledSourcePtr>& sources() const noexcept { return sources_; }

  // Appends a source; one whose ID is already present is refused.
  void add_source(ModeledSourcePtr source);
  // Removes every source with the ID; an ID that no source has is refused.
  void remove_source(std::string_view source_id);

  // The project file's object: "schema_version", "name", "site", "country", "software_version",
  // "project_id", "created_utc", "sources" (each source's own record, in project order).
  Json to_dict() const;

  // Builds a project from the project file's object, read strictly: a key that the file format
  // does not have, at any level, is refused. Checked in this order: a top level that is not an
  // object ("Project data must be a JSON object."), the schema version ("Unsupported project schema
  // version: ..."), unknown envelope keys, missing required envelope keys ("Project data is missing
  // required field(s): name, site, project_id, created_utc."), then the sources in order and the
  // envelope's values in file order. Those later failures are each one line naming the value:
  //   sources[0].dip_degree: unknown key (did you mean "dip_degrees"?).
  //   site.vs30: is required.
  //   sources[1].mfd.b_value: must be a number.
  //   sources[0].mfd: b-value must be greater than zero.   (a record's construction rule)
  // The rules of the project itself keep their own messages, which name their field.
  static Project from_dict(const Json& data);

  // The project file (project_file.cpp). Saving creates missing parent folders and replaces the
  // file atomically: a failed save leaves any earlier file as it was. Loading refuses a text that is
  // not strict JSON (parse_json_strict) before from_dict reads it.
  std::filesystem::path save_json(const std::filesystem::path& path) const;
  static Project load_json(const std::filesystem::path& path);

 private:
  std::string name_;
  Site site_;
  std::string country_;
  std::string software_version_;
  std::string project_id_;
  std::string created_utc_;
  std::vector<ModeledSourcePtr> sources_;
  // The IDs of sources_, so that the uniqueness checks cost no scan of the list.
  std::unordered_set<std::string> source_ids_;
};

}  // namespace velmora
