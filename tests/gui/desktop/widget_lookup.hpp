#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

namespace velmora::test {

// The one visible-or-not child button with this text; fails the test when there is none.
inline QAbstractButton& button_named(QWidget& parent, const QString& text) {
  for (QAbstractButton* button : parent.findChildren<QAbstractButton*>()) {
    if (button->text() == text) return *button;
  }
  ADD_FAILURE() << "no button " << text.toStdString();
  throw std::runtime_error("missing button");
}

inline void click(QWidget& parent, const QString& text) {
  QTest::mouseClick(&button_named(parent, text), Qt::LeftButton);
}

}  // namespace velmora::test
