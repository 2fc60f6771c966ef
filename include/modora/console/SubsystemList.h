// The console's list: the account set's header line, the list's columns, and
// one row per subsystem of the account set's edition with its start period,
// natural start date and starter, ticked when started and grey when a started
// subsystem already holds business data.
#pragma once

#include <modora/ado/Recordset.h>
#include <modora/console/ConsoleState.h>

#include <QString>

namespace modora::console {

class CalendarQueries;
class StartRules;
class IConsoleView;
class IListView;

class SubsystemList {
 public:
  SubsystemList(ConsoleState& state, CalendarQueries& queries, StartRules& rules)
      : s_(state), q_(queries), rules_(rules) {}

  // Reads the account set's name, start year and month and edition into the
  // header label and mAcc_Version/mAcc_StartTime. False (after a message when
  // the account set is unknown) when it cannot.
  bool iniAcc_id(IConsoleView& view);
  // Five columns the first time; then narrows the last one.
  void InitListHead(IListView& oListView);
  // Clears the list and fills it again. A fault ends it silently, keeping the
  // rows added so far.
  void DataRefresh(IListView& oListView);
  void FillList(ado::Recordset& rs, IListView& oListView);
  // Re-reads the state of the rows already in the list.
  void RefreshListState(IListView& oListView);
  // Sets the text colour of a row and of its sub-items 1 to 4.
  static void SetRowColor(IListView& oListView, int row, int color);
  // The menu's clear command on the selected row: empties columns 2-4 of a row
  // that is not grey (the database is not touched).
  void ClearSelected(IListView& oListView);

 private:
  // Steps shared by FillList and RefreshListState for one row; false = stop.
  bool ShowRowState(IListView& oListView, int row, const QString& code);
  // Older build: the combined supply-chain row "GX", ticked with the stock
  // start period when all five of its subsystems are started.
  void AddGroupRow(IListView& oListView);
  bool ShowGroupState(IListView& oListView, int row);

  ConsoleState& s_;
  CalendarQueries& q_;
  StartRules& rules_;
};

}  // namespace modora::console
