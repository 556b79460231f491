#pragma once
// Chooses an entry of a file dialog's type box as the user does.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QTest>

#include "support/gui/Eventually.h"

namespace trovalin::test {

// Chooses entry i of the dialog's type box: the list opened, the entry
// picked. Picking the entry already chosen is a choice too.
inline void PickFileType(QFileDialog* d, int i) {
  auto* combo = d->findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(combo, nullptr);
  combo->showPopup();
  QAbstractItemView* list = combo->view();
  ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, ::trovalin::test::kEventuallyMs));
  list->setCurrentIndex(combo->model()->index(i, 0));
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_FALSE(list->isVisible());
}

}  // namespace trovalin::test
