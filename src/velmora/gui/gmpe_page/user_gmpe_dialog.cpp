/*
 * Collects a GMPE's text fields in a modal window and turns them into a registered model. The
 * commands pass through validate, which hands the raw text to user_gmpe_definition_data and builds
 * a definition from the result, so parsing errors and definition errors arrive as exceptions in
 * one place. A valid definition is registered, optionally after being written to a file, and
 * close_and_select then closes the window and shows the model on the GMPE page. Any failure before
 * that leaves the window open with the text as typed.
 */
#include "velmora/gui/gmpe_page/user_gmpe_dialog.hpp"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "velmora/gmpe/registry.hpp"
#include "velmora/gui/gmpe_page/gmpe_page.hpp"
#include "velmora/gui/gmpe_page/user_gmpe_form.hpp"
#include "velmora/gui/sources/scrolling_page.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {

namespace {

constexpr const char* USER_GMPE_TITLE = "Velmora — User GMPE";

std::string text_of(const QLineEdit* field) { return field->text().toStdString(); }
std::string text_of(const QComboBox* field) { return field->currentText().toStdString(); }

// The box is made editable before its text is set, because setCurrentText depends on it: an
// editable box takes any text, a fixed one only moves to a matching item.
QComboBox* choice(const QStringList& items, const QString& selected, bool editable, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->addItems(items);
  box->setEditable(editable);
  box->setCurrentText(selected);
  return box;
}

QLabel* wrapped(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setMaximumWidth(750);
  return label;
}

}  // namespace

UserGmpeDialog::UserGmpeDialog(VelmoraApp& app, QWidget* parent) : QDialog(parent), app_(app) {
  setWindowTitle("Velmora — Create User Defined GMPE");
  setModal(true);
  // Accepting or rejecting also deletes the dialog, so it has to live on the heap and its members
  // must not be used once it has closed.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(820, 720);
  setMinimumSize(760, 650);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* body = new QWidget(this);
  outer->addWidget(vertical_scroll_view(body, this));
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(12, 12, 12, 12);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);

  auto* heading = new QLabel("User Defined GMPE Editor", body);
  QFont bold = heading->font();
  bold.setPointSize(12);
  bold.setBold(true);
  heading->setFont(bold);
  grid->addWidget(heading, 0, 0, 1, 3);
  grid->addWidget(wrapped("Enter the equation exactly as published. Velmora validates the math and creates the "
                          "JSON internally.",
                          body),
                  1, 0, 1, 3);

  // The next free grid row, shared by reference with add_row; rows 0 and 1 hold the heading and
  // the hint. Widgets added directly must advance it themselves, or the next field lands on top of
  // them.
  int row = 2;
  const auto add_row = [grid, body, &row](const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, body);
    label->setContentsMargins(0, 3, 0, 3);
    grid->addWidget(label, row, 0, Qt::AlignLeft);
    grid->addWidget(field, row++, 1, 1, 2);
  };
  name_ = new QLineEdit("MyUserGMPE", body);
  name_->setMinimumWidth(name_->fontMetrics().averageCharWidth() * 28);
  add_row("GMPE name:", name_);
  region_ = new QLineEdit("User Defined", body);
  add_row("Region:", region_);
  tectonic_regime_ = choice(
      {"Active Shallow Crust", "Stable Continental", "Subduction Interface", "Subduction Intraslab", "User Defined"},
      "Active Shallow Crust", true, body);
  add_row("Tectonic regime:", tectonic_regime_);
  distance_measure_ = choice({"Repi", "Rhypo", "Rjb"}, "Rjb", false, body);
  add_row("Distance measure:", distance_measure_);

  auto* ranges = new QWidget(body);
  auto* ranges_layout = new QGridLayout(ranges);
  ranges_layout->setContentsMargins(0, 0, 0, 0);
  // The order fixes what each index of ranges_ means, and validate reads the fields by that index.
  const char* range_captions[4] = {"Mmin:", "Mmax:", "Rmin (km):", "Rmax (km):"};
  const char* range_defaults[4] = {"4.0", "8.0", "0.0", "200.0"};
  for (int i = 0; i < 4; ++i) {
    ranges_[i] = new QLineEdit(range_defaults[i], ranges);
    ranges_[i]->setMinimumWidth(ranges_[i]->fontMetrics().averageCharWidth() * 9);
    // Each caption and field take two neighbouring columns: for i = 2 the caption is in column 4
    // and the field in column 5. Only the field columns stretch.
    ranges_layout->addWidget(new QLabel(range_captions[i], ranges), 0, 2 * i);
    ranges_layout->addWidget(ranges_[i], 0, 2 * i + 1);
    ranges_layout->setColumnStretch(2 * i + 1, 1);
  }
  grid->addWidget(ranges, row++, 0, 1, 3);

  auto* coefficients_caption = new QLabel("Coefficients (one per line, e.g. c0 = -4.0):", body);
  coefficients_caption->setContentsMargins(0, 8, 0, 3);
  grid->addWidget(coefficients_caption, row++, 0, 1, 3);
  // These names are the ones the default mean equation uses, so the untouched form fits together.
  // At M = 6 and R = 0 it gives -4 + 6 - 1.2 * ln(5), about 0.069, in ln_g; h keeps the
  // logarithm's argument at 5 where R alone would make it 0.
  coefficients_ = new QPlainTextEdit("c0 = -4.0\nc1 = 1.0\nc2 = -1.2\nh = 5.0", body);
  coefficients_->setLineWrapMode(QPlainTextEdit::NoWrap);
  coefficients_->setMinimumHeight(8 * coefficients_->fontMetrics().lineSpacing() + 12);
  grid->addWidget(coefficients_, row, 0, 1, 3);
  // The only stretched row, so extra window height goes to the coefficients. The row number is
  // used twice before it advances.
  grid->setRowStretch(row++, 1);

  mean_expression_ = new QLineEdit("c0 + c1*M + c2*log(sqrt(R**2 + h**2))", body);
  add_row("Mean equation:", mean_expression_);
  mean_space_ = choice({"ln_g", "log10_g", "ln_cm_s2", "log10_cm_s2"}, "ln_g", false, body);
  add_row("Mean output:", mean_space_);
  sigma_expression_ = new QLineEdit("0.60", body);
  add_row("Sigma equation:", sigma_expression_);
  sigma_space_ = choice({"ln", "log10"}, "ln", false, body);
  add_row("Sigma space:", sigma_space_);
  grid->addWidget(wrapped("Allowed symbols: M, R, Vs30; functions: log/ln, log10, exp, sqrt, abs, sin, cos, tan, "
                          "min, max.",
                          body),
                  row++, 0, 1, 3);
  // Written again only by validate, so it describes the last validated text and not edits made
  // since.
  status_ = new QLabel("Not validated yet.", body);
  grid->addWidget(status_, row++, 0, 1, 3);

  auto* buttons = new QHBoxLayout;
  const auto add_button = [this, body, buttons](const QString& text, auto action) {
    auto* button = new QPushButton(text, body);
    connect(button, &QPushButton::clicked, this, action);
    buttons->addWidget(button);
  };
  add_button("Validate", [this] { validate(true); });
  buttons->addSpacing(6);
  add_button("Add to Velmora", [this] { add_to_velmora(); });
  buttons->addSpacing(6);
  add_button("Save JSON + Add", [this] { save_json_and_add(); });
  buttons->addStretch(1);
  add_button("Cancel", [this] { reject(); });
  grid->addLayout(buttons, row, 0, 1, 3);
}

// Reads the fields afresh on each call and registers nothing. The status label is updated in both
// modes; with_dialogs only decides whether the outcome also appears in a message.
std::optional<UserDefinedGmpeDefinition> UserGmpeDialog::validate(bool with_dialogs) {
  try {
    UserDefinedGmpeDefinition definition = UserDefinedGmpeDefinition::from_dict(user_gmpe_definition_data({
        .name = text_of(name_),
        .region = text_of(region_),
        .tectonic_regime = text_of(tectonic_regime_),
        .distance_measure = text_of(distance_measure_),
        .min_magnitude = text_of(ranges_[0]),
        .max_magnitude = text_of(ranges_[1]),
        .min_distance_km = text_of(ranges_[2]),
        .max_distance_km = text_of(ranges_[3]),
        .coefficients = coefficients_->toPlainText().toStdString(),
        .mean_expression = text_of(mean_expression_),
        .mean_space = text_of(mean_space_),
        .sigma_expression = text_of(sigma_expression_),
        .sigma_space = text_of(sigma_space_),
    }));
    status_->setText("VALID — " + qtext(definition.name()));
    if (with_dialogs) {
      app_.dialogs().show_information(this, USER_GMPE_TITLE, "Equation and applicability fields are valid.");
    }
    return definition;
  } catch (const std::exception& error) {
    status_->setText("INVALID");
    if (with_dialogs) app_.dialogs().show_error(this, USER_GMPE_TITLE, qtext(message_with_causes(error)));
    return std::nullopt;
  }
}

void UserGmpeDialog::add_to_velmora() {
  // The silent check comes first so that valid input goes straight on without a "valid" message in
  // between. Only on failure is the same text validated again, this time to show the error.
  const std::optional<UserDefinedGmpeDefinition> definition = validate(false);
  if (!definition) {
    validate(true);
    return;
  }
  register_and_select(*definition);
}

void UserGmpeDialog::save_json_and_add() {
  const std::optional<UserDefinedGmpeDefinition> definition = validate(false);
  if (!definition) {
    validate(true);
    return;
  }
  const QString folder = QFileInfo(app_.form().project_file.value()).absolutePath();
  QString path = app_.dialogs().save_file_name(
      this, "Save User Defined GMPE", QDir(folder).filePath(qtext(proposed_user_gmpe_file_name(definition->name()))),
      "Velmora user GMPE (*.json);;JSON files (*.json)");
  if (path.isEmpty()) return;
  // "model" becomes "model.json", while "model.txt" keeps the suffix the user typed.
  if (QFileInfo(path).suffix().isEmpty()) path += ".json";
  try {
    // Written before registering, so an exception from writing leaves the model unregistered. If
    // registering throws instead, the file stays on disk and the dialog stays open.
    definition->to_json_file(path.toStdString());
    create_user_defined_gmpe(definition->to_dict());
    app_.dialogs().show_information(this, USER_GMPE_TITLE, "Saved and added:\n" + path);
  } catch (const std::exception& error) {
    app_.dialogs().show_error(this, USER_GMPE_TITLE, qtext(message_with_causes(error)));
    return;
  }
  close_and_select(definition->name());
}

// Closes only after registration has succeeded; on an error the user can correct the fields and
// try again.
void UserGmpeDialog::register_and_select(const UserDefinedGmpeDefinition& definition) {
  try {
    create_user_defined_gmpe(definition.to_dict());
  } catch (const std::exception& error) {
    app_.dialogs().show_error(this, USER_GMPE_TITLE, qtext(message_with_causes(error)));
    return;
  }
  close_and_select(definition.name());
}

void UserGmpeDialog::close_and_select(const std::string& name) {
  VelmoraApp& app = app_;  // the dialog is deleted once closed
  // The dialog closes before the page is rebuilt and the model selected. The name comes from the
  // caller's definition, not from a field, so it does not depend on the dialog's widgets.
  accept();
  select_user_gmpe(app, qtext(name), "User-defined GMPE created: " + qtext(name));
}

// show() returns at once even though the dialog is modal, so the caller gets it while it is still
// open; the reference is valid only until the dialog is closed and deleted.
UserGmpeDialog& open_user_gmpe_editor(VelmoraApp& app) {
  auto* dialog = new UserGmpeDialog(app, &app);
  dialog->show();
  return *dialog;
}

}  // namespace velmora::gui
