/*
 * Fills the shared form and the source lists with example data, switches the project's source
 * kind, and saves the area list as a project. The presets change the form first and write
 * afterwards, so their values stay in the form even when the write is declined or fails. Switching
 * the kind works the other way round: the new kind is kept only if a project can be built from it.
 */
#include "velmora/gui/sources/source_presets.hpp"

#include "velmora/gui/window/project_store.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {

namespace {

void set_example_site(FormVariables& form, const QString& site_name, const QString& latitude,
                      const QString& longitude) {
  form.project_name.set_value("Example Project");
  form.site_name.set_value(site_name);
  form.site_latitude.set_value(latitude);
  form.site_longitude.set_value(longitude);
  form.site_vs30.set_value("760");
}

// Saves the preset as the project where that replaces no other project file without the user's yes.
void save_preset(VelmoraApp& app, const QString& purpose, const QString& loaded, const QString& failed) {
  // A failed write becomes status text and does not reach the caller, because the preset is
  // already in the form and stays there.
  try {
    if (app.offer_project_write(purpose)) {
      app.set_status(loaded);
    } else {
      app.set_status(loaded + " It is in the form only: the project file was kept.");
    }
  } catch (const std::exception& error) {
    app.set_status(failed + QString::fromStdString(error.what()));
  }
}

}  // namespace

void activate_source_type(VelmoraApp& app, const QString& kind) {
  FormVariables& form = app.form();
  const QString previous_kind = form.source_type.value();
  const QString previous_model = form.occurrence_model.value();
  form.source_type.set_value(kind);
  if (kind == "Area") form.occurrence_model.set_value("gaussian");
  try {
    // The check builds from the form, so the new kind has to be set before it.
    form_project(form, app.sources());  // a list that cannot become the project is refused
  } catch (...) {
    // Both variables go back, since "Area" may have changed the occurrence model too; the caller
    // still gets the exception.
    form.source_type.set_value(previous_kind);
    form.occurrence_model.set_value(previous_model);
    throw;
  }
  const SourceStore& sources = app.sources();
  // A kind other than "Point" or "Fault" counts the area list.
  const std::size_t count = kind == "Point"   ? sources.point.size()
                            : kind == "Fault" ? sources.fault.size()
                                              : sources.area.size();
  app.set_status(QString("%1 source set activated: %2 source(s).").arg(kind).arg(count));
}

Project save_area_sources_project(VelmoraApp& app) {
  const FormVariables& form = app.form();
  // Braced initialisers run in the order written, so a bad latitude is raised before a bad
  // longitude or Vs30, and these before the source list is built.
  return app.session().create_area_project({
      .project_name = form.project_name.text(),
      .site_name = form.site_name.text(),
      .site_latitude = form_number(form.site_latitude),
      .site_longitude = form_number(form.site_longitude),
      .site_vs30 = form_number(form.site_vs30),
      .sources = area_source_inputs(app.sources().area, shared_area_values(form)),
      .project_file = form.project_file.text(),
  });
}

void apply_builtin_area_preset(VelmoraApp& app, bool create_project) {
  FormVariables& form = app.form();
  app.sources().area = example_area_entries();
  form.source_type.set_value("Area");
  form.occurrence_model.set_value("gaussian");
  set_example_site(form, "Point A", "40.40", "30.50");
  if (!create_project) return;
  save_preset(app, "loading the Built-in Example Project", "Built-in Example Project loaded.",
              "Built-in area preset could not be saved: ");
}

void apply_step1_point_preset(VelmoraApp& app, bool create_project) {
  FormVariables& form = app.form();
  // Only the point list is taken from the initial store; the fault and area lists keep their
  // entries.
  app.sources().point = initial_source_store().point;
  form.source_type.set_value("Point");
  set_example_site(form, "Site 1", "40.4000", "30.5000");
  form.intensity_measure.set_value("PGA");
  form.sa_period.set_value("0.5");
  form.intensity_levels.set_value(default_intensity_levels());
  if (!create_project) return;
  save_preset(app, "loading the STEP 1 point case", "STEP 1 point-source validation case loaded.",
              "STEP 1 point-source preset could not be saved: ");
}

}  // namespace velmora::gui
