#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>
#include <stdexcept>

namespace velmora::test {

// The first child button with this text, shown or not; fails the test when there is none.
inline QAbstractButton& button_named(QWidget& parent, const QString& text) {
  for (QAbstractButton* button : parent.findChildren<QAbstractButton*>()) {
    if (button->text() == text) return *button;
  }
  ADD_FAILURE() << "no button " << text.toStdString();
  throw std::runtime_error("missing button");
}

}  // namespace velmora::test
