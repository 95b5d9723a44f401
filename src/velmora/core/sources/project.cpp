/*
 * Builds, edits and serialises a project. from_dict checks the envelope, reads the sources and
 * then the other values, and passes them all to the constructor, so a loaded project meets the
 * same rules as one built in code. The source list and the set of IDs describe the same sources,
 * and every change has to update both. to_dict writes the schema version that from_dict demands.
 */
#include "velmora/core/sources/project.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "velmora/core/document_value.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/sources/source_records.hpp"
#include "velmora/core/text.hpp"
#include "velmora/core/timestamp.hpp"
#include "velmora/core/uuid.hpp"

namespace velmora {
namespace {

// The envelope keys without a default, in the order a message lists them.
constexpr const char* REQUIRED_KEYS[] = {"name", "site", "project_id", "created_utc"};
// Every envelope key, in the order they are written.
constexpr std::string_view ENVELOPE_KEYS[] = {"schema_version",   "name",       "site",        "country",
                                              "software_version", "project_id", "created_utc", "sources"};

// A time that parses but has no offset gets its own message, because it does not fix a single
// instant.
void check_created_utc(const std::string& created_utc) {
  const std::optional<Iso8601DateTime> time = parse_iso8601(created_utc);
  if (!time) throw ValidationError("Creation time must be a valid ISO 8601 timestamp.");
  if (!time->utc_offset_minutes) throw ValidationError("Creation time must include a UTC offset.");
}

// A null pointer raises std::invalid_argument, not the ValidationError used for bad project
// values. Returning the pointer lets a caller check and dereference it in one expression.
ModeledSourcePtr checked_source(ModeledSourcePtr source) {
  if (!source) throw std::invalid_argument("A project source must not be null.");
  return source;
}

// The schema version as the message quotes it: texts and numbers as text (a JSON 0.3 is "0.3"),
// other values in their JSON form; absent or empty is the word missing.
std::string schema_version_of(const Json& data) {
  const auto found = data.find("schema_version");
  if (found == data.end()) return "missing";
  // With the replace handler, invalid UTF-8 does not make dump throw while the message is being
  // built. A JSON null is quoted as null, so it stays distinct from an absent version.
  const std::string version = found->is_string() || found->is_number()
                                  ? json_to_text(*found)
                                  : found->dump(-1, ' ', false, Json::error_handler_t::replace);
  return version.empty() ? "missing" : version;
}

void check_envelope(const Json& data) {
  // This has to come first: the later checks look up keys, which only an object has.
  if (!data.is_object()) throw ValidationError("Project data must be a JSON object.");
  // The version is compared as text, so the number 0.3 and the string "0.3" both pass. It precedes
  // the key checks, so a file of another format is refused for its version and not for its keys.
  if (const std::string version = schema_version_of(data); version != SCHEMA_VERSION) {
    throw ValidationError("Unsupported project schema version: \"" + version + "\". Expected \"" +
                          std::string(SCHEMA_VERSION) + "\".");
  }
  // Before the required keys, so that a misspelt one is reported as such.
  DocumentValue(data).require_object(ENVELOPE_KEYS);
  std::string missing;
  for (const char* key : REQUIRED_KEYS) {
    if (data.contains(key)) continue;
    // The separator goes in front of every key but the first: without a name and a project_id the
    // list reads "name, project_id".
    missing += missing.empty() ? "" : ", ";
    missing += key;
  }
  if (!missing.empty()) throw ValidationError("Project data is missing required field(s): " + missing + ".");
}

std::vector<ModeledSourcePtr> sources_of(const DocumentValue& project) {
  // The key is optional, and a project without it has no sources.
  const std::optional<DocumentValue> found = project.member("sources");
  if (!found) return {};
  std::vector<ModeledSourcePtr> sources;
  for (const DocumentValue& record : found->elements()) sources.push_back(source_from_dict(record));
  return sources;
}

// The fallback stands in only for an absent key; a blank value that is present is returned as it
// is and left to the constructor's checks.
std::string text_or(const DocumentValue& project, std::string_view key, std::string_view fallback) {
  const std::optional<DocumentValue> found = project.member(key);
  return found ? found->text_or_number() : std::string(fallback);
}

}  // namespace

Project::Project(Fields fields)
    : name_(std::move(fields.name)),
      site_(std::move(fields.site)),
      country_(std::move(fields.country)),
      software_version_(std::move(fields.software_version)),
      project_id_(fields.project_id ? std::move(*fields.project_id) : new_uuid_v4()),
      created_utc_(fields.created_utc ? std::move(*fields.created_utc)
                                      : format_utc_iso8601(std::chrono::system_clock::now())) {
  // The checks run after the defaults are filled in, so a generated ID and time pass through the
  // same rules as given ones.
  if (is_blank(name_)) throw ValidationError("Project name must not be empty.");
  if (is_blank(country_)) throw ValidationError("Country must not be empty.");
  if (country_ == "Turkey") throw ValidationError("Use the official name \"Türkiye\", not \"Turkey\".");
  if (!is_valid_uuid(project_id_)) throw ValidationError("Project ID must be a valid UUID.");
  check_created_utc(created_utc_);
  sources_.reserve(fields.sources.size());
  source_ids_.reserve(fields.sources.size());
  for (ModeledSourcePtr& source : fields.sources) {
    // insert reports a repeated ID through `second`. The ID is read before the move below, which
    // empties the pointer.
    if (!source_ids_.insert(checked_source(source)->source_id()).second) {
      throw ValidationError("Each seismic source must have a unique source ID: \"" + source->source_id() +
                            "\" is repeated.");
    }
    sources_.push_back(std::move(source));
  }
}

void Project::add_source(ModeledSourcePtr source) {
  // The reference points into the source object, not into the pointer, so it stays valid once the
  // pointer has moved into the list.
  const std::string& source_id = checked_source(source)->source_id();
  if (source_ids_.contains(source_id)) throw ValidationError("Duplicate source ID: \"" + source_id + "\".");
  sources_.push_back(std::move(source));
  try {
    // If this insertion throws, the source just appended is taken off again; otherwise the list
    // would hold a source whose ID the set does not know.
    source_ids_.insert(source_id);
  } catch (...) {
    sources_.pop_back();
    throw;
  }
}

void Project::remove_source(std::string_view source_id) {
  // The lookup precedes any change, so an unknown ID leaves the project untouched. The iterator
  // stays valid meanwhile, since erasing from the vector does not affect the set.
  const auto found = source_ids_.find(std::string(source_id));
  if (found == source_ids_.end()) throw ValidationError("Source ID not found: \"" + std::string(source_id) + "\".");
  std::erase_if(sources_, [&](const ModeledSourcePtr& source) { return source->source_id() == source_id; });
  source_ids_.erase(found);
}

Json Project::to_dict() const {
  Json sources = Json::array();
  for (const ModeledSourcePtr& source : sources_) sources.push_back(source->to_dict());
  Json data = Json::object();
  // A key added here must also be added to ENVELOPE_KEYS, or from_dict will refuse the files that
  // to_dict writes.
  data["schema_version"] = std::string(SCHEMA_VERSION);
  data["name"] = name_;
  data["site"] = site_.to_dict();
  data["country"] = country_;
  data["software_version"] = software_version_;
  data["project_id"] = project_id_;
  data["created_utc"] = created_utc_;
  data["sources"] = std::move(sources);
  return data;
}

Project Project::from_dict(const Json& data) {
  check_envelope(data);
  const DocumentValue project(data);
  // The sources are read before the project is put together, so a bad source record is reported
  // ahead of a bad site or name.
  std::vector<ModeledSourcePtr> sources = sources_of(project);
  // Braced initialisers evaluate left to right: the envelope is read in file order.
  return Project({
      .name = project.at("name").text_or_number(),
      .site = Site::from_dict(project.at("site")),
      .country = text_or(project, "country", DEFAULT_COUNTRY),
      .software_version = text_or(project, "software_version", SOFTWARE_VERSION),
      .project_id = project.at("project_id").text_or_number(),
      .created_utc = project.at("created_utc").text_or_number(),
      .sources = std::move(sources),
  });
}

}  // namespace velmora
