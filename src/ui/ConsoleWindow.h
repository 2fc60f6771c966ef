// The console window FrmSysStart on the desktop: the menu "复位", the toolbars
// Tlb and TLB2, the separator line, the account set's header line and the
// subsystem list with one check box per row.
//
// The window is a view only: it fills the console's view interface with
// widgets and hands each action of the user to the console's event routine —
// a toolbar button to Tlb_ButtonClick / TLB2_ButtonClick, the menu item to
// mnuClear_Click, a resize to Form_Resize. A check box the user changes keeps
// its new mark and raises lvw_ItemCheck(row); a double-click on a row raises
// lvw_DblClick. Both are delivered once the click itself has been handled,
// so that the console may rebuild the list in its handler. Marks the console
// sets itself raise nothing.
//
// Its host runs Form_Load after making it and Form_Unload after it has
// closed; closing it (Exit, the title bar, Escape) only ends it.
#pragma once

#include <modora/console/ConsoleView.h>

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenuBar;
class QToolBar;
class QTreeWidget;

namespace modora::console {
class FrmSysStart;
}

namespace modora::ui {

// What a date picker asks the window it opens over: the date to show first
// (an invalid date when the window has none to suggest).
class DatePickHint {
 public:
  virtual ~DatePickHint() = default;
  virtual QDate suggestedPickDate() const = 0;
};

// Where the window hands the user's actions.
struct ConsoleEvents {
  std::function<void(const QString& key)> tlbButtonClick;
  std::function<void(const QString& key)> tlb2ButtonClick;
  std::function<void(int row)> itemCheck;  // the row's mark has changed
  std::function<void()> dblClick;          // on the selected row
  std::function<void()> clearClick;
  std::function<void()> resize;
};

class ConsoleWindow : public QDialog, public DatePickHint {
  Q_OBJECT

 public:
  // The user's actions go to `form`'s event routines while `form` shows this
  // window; `form` must outlive the window.
  explicit ConsoleWindow(console::FrmSysStart& form, QWidget* parent = nullptr);
  // The user's actions go to `events`.
  explicit ConsoleWindow(ConsoleEvents events, QWidget* parent = nullptr);
  ~ConsoleWindow() override;

  console::IConsoleView& view();
  // What F1 does in the window.
  void setHelpHandler(std::function<void()> handler);

  // What the window tells the user when a tick of theirs met a change made
  // meanwhile by another administrator: the console, finding the subsystem
  // no longer as listed, writes nothing and shows the list read again.
  // `writes` answers how many changes the host has written so far; `tell`
  // shows a message. Without them (the default) the window says nothing.
  void setChangeWatch(std::function<int()> writes, std::function<void(const QString&)> tell);

  // The first day of the period the selected row is started in; for a row
  // not started, of the account set's start period. Read from the account
  // set's calendar when the window shows a console, else the first of the
  // period's month; invalid when the window knows neither.
  QDate suggestedPickDate() const override;

  // The widgets, for tests and screenshots.
  QTreeWidget* list() const;
  QToolBar* toolbar() const;   // Tlb
  QToolBar* toolbar2() const;  // TLB2
  QLabel* header() const;
  QFrame* separator() const;
  QMenuBar* menu() const;
  QAction* clearAction() const;
  // The action of a button of Tlb by its key; null when there is none.
  QAction* toolbarAction(const QString& key) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void noteChangedMeanwhile(const QString& key, const QStringList& before, int written);

  struct Parts;
  ConsoleEvents events_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace modora::ui
