#include "velmora/core/sources/seismic_source.hpp"

#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/core/text.hpp"

namespace velmora {

ModeledSource::ModeledSource(SourceCommonFields common) : common_(std::move(common)) {
  if (is_blank(common_.name)) throw ValidationError("Source name must not be empty.");
  if (is_blank(common_.source_id)) throw ValidationError("Source ID must not be empty.");
  if (is_blank(common_.tectonic_region)) throw ValidationError("Tectonic region must not be empty.");
  event_source_id_ = InternedText(common_.source_id);
}

Json ModeledSource::common_dict() const {
  Json data = Json::object();
  data["type"] = std::string(source_type());
  data["name"] = common_.name;
  data["source_id"] = common_.source_id;
  data["tectonic_region"] = common_.tectonic_region;
  data["mfd"] = common_.mfd.to_dict();
  return data;
}

}  // namespace velmora
