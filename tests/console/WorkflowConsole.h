// A loaded console on a small store, for the workflow tests: account set 001
// (enterprise edition, starting 2005-1), whose 2005 periods close on the 25th
// (period 1 runs 2004-12-26..2005-01-25, period 3 2005-02-26..2005-03-25,
// period 12 2005-11-26..2005-12-31) unless calendar months are asked for;
// calendar years 2006 (with its account database) and 2007 (periods, but no
// database). Every subsystem is called "[code]". The console is loaded in an
// in-memory window; the user's date, answers and clicks are played through it.
#pragma once

#include <modora/console/FrmSysStart.h>
#include <modora/console/MemoryConsoleView.h>
#include <modora/entry/Session.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "support/ConsoleFixture.h"

namespace modora::test {

inline const QStringList kWorkflowCodes = {"GL", "GF", "AR", "AP", "FA", "WA", "PU", "SA",
                                           "ST", "IA", "HM", "HB", "TM", "AS", "NB"};

struct WorkflowStore {
  entry::Build build = entry::Build::Keyed;
  bool calendarMonths = false;  // 2005 in calendar months
  // Started subsystems: code and start date (also the natural date).
  std::vector<std::pair<QString, QString>> starts;
  // Subsystems that hold business data (drawn grey when started): only GL.
  bool ledgerHoldsData = false;
};

class WorkflowConsole : public ConsoleFixture {
 public:
  explicit WorkflowConsole(const WorkflowStore& s = {})
      : ConsoleFixture({QStringLiteral("KLDATA_001_2005"), QStringLiteral("KLDATA_001_2006")},
                       s.build),
        view(form()) {
    store.connection().beginTrans();  // one write of the files, not one per row
    addAccount(QStringLiteral("001"), QStringLiteral("演示"), 2005, 1, QStringLiteral("ENT"));
    if (s.calendarMonths)
      addCalendarYear(QStringLiteral("001"), 2005);
    else
      addClosingOnThe25th();
    addCalendarYear(QStringLiteral("001"), 2006);
    addCalendarYear(QStringLiteral("001"), 2007);  // no database
    int order = 0;
    for (const QString& code : kWorkflowCodes)
      addSubsystem(code, QLatin1Char('[') + code + QLatin1Char(']'), {}, ++order);
    seedAccountDatabase(QStringLiteral("KLDATA_001_2005"));
    seedAccountDatabase(QStringLiteral("KLDATA_001_2006"));
    for (const auto& [code, date] : s.starts) start(QStringLiteral("001"), code, date, date);
    if (s.ledgerHoldsData)
      exec(QStringLiteral("insert KLDATA_001_2005..GL_accvouch(iperiod) values(1)"));
    store.connection().commitTrans();
    form().attachView(&view);
    form().Form_Load();
    services.log.clear();
    services.pub->formatRequests.clear();
  }
  ~WorkflowConsole() { form().attachView(nullptr); }
  WorkflowConsole(const WorkflowConsole&) = delete;
  WorkflowConsole& operator=(const WorkflowConsole&) = delete;

  console::MemoryListView& list() { return view.list(); }
  int row(const QString& code) const { return view.list().find(code + QLatin1Char('k')); }
  bool checked(const QString& code) const { return view.list().checked(row(code)); }
  QString sub(const QString& code, int column) const {
    return view.list().subItem(row(code), column);
  }

  // The answer the next question gets, from gPub (keyed) or the platform box (older).
  void answer(int button) {
    if (entry::CurrentSession().build == entry::Build::Older)
      services.platform.msgBoxAnswers.then(button);
    else
      services.pub->msgBoxAnswers.then(button);
  }
  // The user ticks or unticks a row, picking `date` and answering `button`.
  void tick(const QString& code, const QString& date = {}, int button = host::msgbox::kAnswerYes) {
    services.datePicker->dates.then(date);
    answer(button);
    view.tick(row(code));
  }
  void doubleClick(const QString& code, const QString& date = {},
                   int button = host::msgbox::kAnswerYes) {
    services.datePicker->dates.then(date);
    answer(button);
    view.doubleClick(row(code));
  }

  // The texts of the boxes shown, questions left out.
  QStringList messages() const {
    QStringList out;
    for (const QString& e : services.log.entries()) {
      if (!e.startsWith(QLatin1String("Pub.MsgBox(")) &&
          !e.startsWith(QLatin1String("Platform.MsgBox(")))
        continue;
      QString body = e.mid(e.indexOf(QLatin1Char('(')) + 1);
      body.chop(1);
      const qsizetype titleComma = body.lastIndexOf(QLatin1Char(','));
      const qsizetype buttonsComma = body.lastIndexOf(QLatin1Char(','), titleComma - 1);
      if (body.mid(buttonsComma + 1, titleComma - buttonsComma - 1) == QLatin1String("36"))
        continue;
      out << body.left(buttonsComma);
    }
    return out;
  }
  QStringList locks() const { return services.log.matching(QStringLiteral("Pub.IsLockFun")); }
  qsizetype writes() const {
    return services.log.matching(QStringLiteral("SrvCommon.AddInDiffDB")).size();
  }
  qsizetype picks() const {
    return services.log.matching(QStringLiteral("DatePicker.pick")).size();
  }

  console::MemoryConsoleView view;

 private:
  // Period m runs from the 26th of month m-1 to the 25th of month m.
  void addClosingOnThe25th() {
    for (int m = 1; m <= 12; ++m) {
      const QDate begin = QDate(2005, m, 26).addMonths(-1);
      const QDate end = m == 12 ? QDate(2005, 12, 31) : QDate(2005, m, 25);
      addPeriod(QStringLiteral("001"), 2005, m, begin.toString(Qt::ISODate),
                end.toString(Qt::ISODate));
    }
  }
};

}  // namespace modora::test
