/*
 * Keeps one QApplication for the whole test program: a GoogleTest environment, registered during
 * static initialisation, creates it before the first test and destroys it after the last. The
 * helpers act through real key and mouse events and then call Settle(), so queued events are
 * handled before a test checks.
 */
#include "UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace modora::test {
namespace {

class QtApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    // argc and argv are static because QApplication keeps referring to them for its whole life.
    static int argc = 1;
    static char name[] = "modora_tests_ui";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const ::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new QtApplication);  // owned by GoogleTest

}  // namespace

void Settle() {
  // Three passes handle events that earlier handling itself posted.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The first row whose column 0 equals `code` is returned; only top-level rows are searched.
QTreeWidgetItem* Row(QTreeWidget* list, const QString& code) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0) == code) return list->topLevelItem(i);
  return nullptr;
}

void ToggleWithSpace(QTreeWidget* list, QTreeWidgetItem* item) {
  list->setCurrentItem(item);
  QTest::keyClick(list, Qt::Key_Space);
  Settle();
}

void DoubleClick(QTreeWidget* list, QTreeWidgetItem* item) {
  const QPoint at =
      list->visualItemRect(item).center() + QPoint(40, 0);  // on the text, off the box
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  Settle();
}

}  // namespace modora::test
