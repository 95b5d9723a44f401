#pragma once

#include <QString>

#include "velmora/core/sources/project.hpp"

namespace velmora::gui {

class VelmoraApp;

// Makes a kind ("Point", "Fault", "Area") the project's source kind; "Area" also resets the
// occurrence model to "gaussian". The project is built to check it, not written (Save writes it).
// Status "{kind} source set activated: {count} source(s).". A list that cannot be built raises.
void activate_source_type(VelmoraApp& app, const QString& kind);

// Saves the area list as the project file (the source kind is not consulted), with the site and
// names of the form and the shared area values. Raises the first failure.
Project save_area_sources_project(VelmoraApp& app);

// Refills the area list with the example area sources and sets the example project's names, site
// and occurrence model; with `create_project` also saves them as the project where that replaces
// no other project file unasked (status "Built-in Example Project loaded.", with " It is in the form
// only: the project file was kept." when the user keeps the file, or "Built-in area preset could
// not be saved: {message}").
void apply_builtin_area_preset(VelmoraApp& app, bool create_project);

// Refills the point list with the STEP 1 point source, site "Site 1" and the default PGA analysis;
// with `create_project` also saves the current project as the example preset does (status "STEP 1
// point-source validation case loaded." or "STEP 1 point-source preset could not be saved: {message}").
void apply_step1_point_preset(VelmoraApp& app, bool create_project);

}  // namespace velmora::gui
