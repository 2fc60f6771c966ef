// The console window FrmSysStart: for one account set, the list of its
// subsystems with their start state, and the start, cancel and re-date of a
// subsystem.
//
// The window is this logic class plus a view (IConsoleView) the host attaches
// before Form_Load and detaches after Form_Unload. The view calls the event
// routines (Tlb_ButtonClick, lvw_ItemCheck, ...) for the user's actions. The
// logic is split by concern into parts: calendar queries, the list, start
// rules, cancel rules, start-date statements, the change record and the
// workflow.
#pragma once

#include <modora/console/ConsoleState.h>
#include <modora/host/Form.h>

#include <QString>
#include <QStringList>
#include <memory>

namespace modora::console {

class CalendarQueries;
class CancelRules;
class ChangeRecord;
class IConsoleView;
class IListView;
class StartDateSql;
class StartRules;
class SubsystemList;
class Workflow;

class FrmSysStart : public host::Form, public ConsoleState {
 public:
  FrmSysStart();
  ~FrmSysStart() override;
  FrmSysStart(const FrmSysStart&) = delete;
  FrmSysStart& operator=(const FrmSysStart&) = delete;

  QString formName() const override { return QStringLiteral("FrmSysStart"); }

  // The window's controls; null while no host shows the window.
  void attachView(IConsoleView* view) { view_ = view; }
  IConsoleView* view() const { return view_; }

  // Window events.
  void Form_Load();
  void Form_Resize();
  void Form_Unload();
  void Tlb_ButtonClick(const QString& key);
  void TLB2_ButtonClick(const QString& key);
  void lvw_ItemCheck(int row);
  void lvw_DblClick();
  void lvw_MouseDown() {}
  void mnuClear_Click();

  // Public operations.
  void DataRefresh(IListView& oListView);
  void WriteXML(QString& sXml, int Opt = 0);
  // Older build: "YYYY-MM" of the first day of period (year, month) of "YYYY-M[M]".
  QString getP(const QString& dSysdate);

  // The console's command routine (toolbars).
  void DoCommand(const QString& key);

  // The parts.
  CalendarQueries& queries() { return *queries_; }
  StartRules& rules() { return *rules_; }
  CancelRules& cancelRules() { return *cancelRules_; }
  StartDateSql& startDateSql() { return *startDateSql_; }
  ChangeRecord& changeRecord() { return *changeRecord_; }
  SubsystemList& list() { return *list_; }
  Workflow& workflow() { return *workflow_; }

 private:
  void InitLayout();
  void LoadRes();
  void LoadCaptions();
  void InitToolBar();

  IConsoleView* view_ = nullptr;
  QStringList ImageList1_;  // the toolbar's image keys (LoadRes)
  std::unique_ptr<CalendarQueries> queries_;
  std::unique_ptr<StartRules> rules_;
  std::unique_ptr<CancelRules> cancelRules_;
  std::unique_ptr<StartDateSql> startDateSql_;
  std::unique_ptr<ChangeRecord> changeRecord_;
  std::unique_ptr<SubsystemList> list_;
  std::unique_ptr<Workflow> workflow_;
};

}  // namespace modora::console
