// Support for the widget tests: one QApplication for the whole program (made
// before the first test, ended after the last), and small helpers to act on
// widgets as a user would. The tests run under QT_QPA_PLATFORM=offscreen and
// never wait in exec(): windows, boxes and the date popup are driven by script.
#pragma once

#include <QPoint>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace modora::test {

// Lets queued events (the list's check and double-click events) be delivered.
void Settle();

// The list row whose text (column 0) is `code`, or null.
QTreeWidgetItem* Row(QTreeWidget* list, const QString& code);
// Toggles a row's check box with the keyboard, as a user does, and lets the
// console's event run.
void ToggleWithSpace(QTreeWidget* list, QTreeWidgetItem* item);
// Double-clicks a row with the mouse and lets the console's event run.
void DoubleClick(QTreeWidget* list, QTreeWidgetItem* item);

}  // namespace modora::test
