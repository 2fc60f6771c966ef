// One account set of a store we build, described the way the console and the
// suite would have left it: its UA_Account row, its accounting calendar, its
// subsystem starts and the month-end closings of each year.
//
// `start` records what a start write of the console leaves behind: the start
// rows of UA_Account_sub (the "9999" row with start period, natural date and
// user; the start-year row with iModiPeri = month - 1, none for PU), the
// start-date parameters in AccInformation (also in later years, which the
// suite's year-end carry-over copies) and the month-end flags of the start
// year (the periods before the start marked closed; IA and SA leave period 0
// alone, PU touches nothing). `close` and `bookOpening` add month-end closings
// of the subsystem's own.
//
// The write* routines hand the rows to a RowSink; they do not create databases.
#pragma once

#include "store/Catalogue.h"
#include "store/RowSink.h"

#include <QDate>
#include <QString>
#include <map>
#include <vector>

namespace modora::store {

// A datetime value for the date at midnight.
ado::Value DateValue(const QDate& d);

struct Period {
  int id;  // 1..12
  QDate begin;
  QDate end;
};

// The twelve calendar months of a year.
std::vector<Period> CalendarMonths(int year);

class AccountSet {
 public:
  AccountSet(QString code, QString name, QString entType, bool groupEdition, int year, int month);

  const QString& code() const { return code_; }
  // "KLDATA_" + code + "_" + year.
  QString databaseName(int year) const;
  std::vector<int> years() const;

  // Adds an accounting year; by default its periods are the calendar months.
  void addYear(int year, std::vector<Period> periods = {});

  // Records a start of `code` at period `month` of `year`, picked on `natural`
  // by `user`. The year must have been added.
  void start(const QString& code, int year, int month, const QDate& natural, const QString& user);
  // Marks periods 1..`throughPeriod` of `year` closed for `code`.
  void close(const QString& code, int year, int throughPeriod);
  // Marks the opening-balance bookkeeping (period 0) of `year` done for `code`.
  void bookOpening(const QString& code, int year);

  // UA_Account, UA_period and UA_Account_sub rows.
  void writeSystemRows(RowSink& sink) const;
  // AccInformation and GL_mend rows of the account database of `year`.
  void writeAccountRows(int year, const std::vector<SubsystemEntry>& catalogue, const QString& version,
                        RowSink& sink) const;

 private:
  struct Start {
    QString code;
    int year;
    int month;
    QDate natural;
    QString user;
  };
  const std::vector<Period>& periodsOf(int year) const;
  void setFlag(int year, const QString& column, int period);

  QString code_, name_, entType_;
  bool group_;
  int year_, month_;
  std::map<int, std::vector<Period>> calendar_;
  std::vector<Start> starts_;
  std::map<int, std::map<QString, std::vector<bool>>> flags_;  // year -> column -> periods 0..12
};

}  // namespace modora::store
