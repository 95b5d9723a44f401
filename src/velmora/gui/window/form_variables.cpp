/*
 * Holds the values the window's pages share and ties them to Qt widgets in both directions. An
 * edit in a widget goes to its FormVariable, whose changed signal updates the other widgets bound
 * to it. Values stay text until form_number parses them, so a half-typed number can sit in the
 * form.
 */
#include "velmora/gui/window/form_variables.hpp"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <cmath>
#include <vector>

#include "velmora/core/format.hpp"
#include "velmora/gmpe/catalogue.hpp"
#include "velmora/gui/session/form_numbers.hpp"

namespace velmora::gui {

FormVariable::FormVariable(QString value, QObject* parent) : QObject(parent), value_(std::move(value)) {}

double form_number(const FormVariable& variable) { return parse_form_number(variable.text()); }

void FormVariable::set_value(const QString& value) {
  // Setting an equal value sends no signal, which ends the round trip between a variable and its
  // widgets.
  if (value == value_) return;
  value_ = value;
  Q_EMIT changed(value_);
}

QLineEdit* bound_line_edit(FormVariable& variable, QWidget* parent) {
  auto* entry = new QLineEdit(variable.value(), parent);
  // textEdited reports only the user's typing, so the setText below does not write back to the
  // variable.
  QObject::connect(entry, &QLineEdit::textEdited, &variable, &FormVariable::set_value);
  QObject::connect(&variable, &FormVariable::changed, entry, [entry](const QString& value) {
    // setText moves the cursor to the end, so the entry being typed in is left alone when its own
    // edit comes back.
    if (entry->text() != value) entry->setText(value);
  });
  return entry;
}

QComboBox* bound_choice(FormVariable& variable, const QStringList& choices, QWidget* parent) {
  auto* choice = new QComboBox(parent);
  choice->setEditable(false);
  choice->addItems(choices);
  // The value is selected before the signal is connected; otherwise addItems, which makes the
  // first choice current, would overwrite the variable.
  choice->setCurrentText(variable.value());
  QObject::connect(choice, &QComboBox::currentTextChanged, &variable, &FormVariable::set_value);
  QObject::connect(&variable, &FormVariable::changed, choice, [choice](const QString& value) {
    if (choice->currentText() != value) choice->setCurrentText(value);
  });
  return choice;
}

// 50 levels evenly spaced in log10 from 0.005 to 2 g, each in %.12g form, joined by ",".
QString default_intensity_levels() {
  constexpr int LEVEL_COUNT = 50;
  const double low = std::log10(0.005);
  const double high = std::log10(2.0);
  QStringList levels;
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    // Dividing by 49 puts both ends on the list: i = 0 gives 0.005 and i = 49 gives 2. Each level
    // is about 1.13 times the one before, so the second is near 0.00565.
    const double exponent = low + (high - low) * i / (LEVEL_COUNT - 1);
    levels << QString::fromStdString(format_general(std::pow(10.0, exponent), 12));
  }
  return levels.join(',');
}

namespace {

QString first_catalogue_model() {
  const auto& catalogue = get_builtin_gmpe_catalogue();
  // Calling front() on an empty catalogue would be undefined, so the name is then left empty.
  return catalogue.empty() ? QString() : QString::fromStdString(catalogue.front().name());
}

}  // namespace

FormVariables::FormVariables(const QString& home)
    : project_file(QDir(home).filePath("Documents/Velmora/Projects/Example_Project.json")),
      project_name("Example Project"),
      site_name("Site 1"),
      site_latitude("40.4000"),
      site_longitude("30.5000"),
      site_vs30("760"),
      source_type("Area"),
      rake("0"),
      hypocentral_depth("10"),
      annulus_width("5"),
      angular_step("2"),
      occurrence_model("gaussian"),
      gmpe_name(first_catalogue_model()),
      intensity_levels(default_intensity_levels()),
      intensity_measure("PGA"),
      sa_period("0.5"),
      output_directory(QDir(home).filePath("Documents/Velmora/Results")),
      status("Ready"),
      solution_model("MODEL 2"),
      map_latitude_min("39.8"),
      map_latitude_max("41.4"),
      map_longitude_min("29.8"),
      map_longitude_max("31.8"),
      map_grid_spacing("0.2"),
      map_exposure_years("50"),
      map_exceedance_percent("10"),
      map_return_period("100") {}

}  // namespace velmora::gui
