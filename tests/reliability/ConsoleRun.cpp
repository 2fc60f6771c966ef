/*
 * Runs the subsystem console in this process on a host environment whose database service is
 * swapped, in the factory, for a wrapper that can inject faults. The environment is built from
 * fixed command-line options as user admin. Message boxes are recorded and answered automatically.
 * The callback given to the window host lets the test act on the view, then snapshots the list.
 * Afterwards the noted query failures are copied into the outcome.
 */
#include "ConsoleRun.h"

#include "app/cli/Options.h"
#include "app/services/HostEnvironment.h"
#include "app/terminal/TerminalWindowHost.h"

#include <modora/console/FrmSysStart.h>
#include <modora/entry/ISysStart.h>
#include <modora/host/ClsCommon.h>
#include <modora/host/Pub.h>

#include <gtest/gtest.h>

namespace modora::test {
namespace {

// What the user was shown.
class RecordingPresenter : public app::IMessagePresenter {
 public:
  explicit RecordingPresenter(QStringList& shown) : shown_(shown) {}
  int show(const QString& text, int buttons, const QString&) override {
    shown_ << text;
    // A yes/no box, judged by the low three bits of `buttons`, is answered Yes; every other kind
    // is answered Cancel.
    return (buttons & 7) == host::msgbox::kYesNo ? host::msgbox::kAnswerYes
                                                 : host::msgbox::kAnswerCancel;
  }

 private:
  QStringList& shown_;
};

class FaultyClsCommon : public host::IClsCommon {
 public:
  FaultyClsCommon(std::shared_ptr<host::IClsCommon> real, FaultPlan& plan)
      : real_(std::move(real)), plan_(plan) {}
  void Init(const QString& text) override { real_->Init(text); }
  bool Status() override { return real_->Status(); }
  std::optional<ado::Recordset> OpenX(QString& sql) override {
    bool ok = false;
    QString error;
    return OpenX(sql, ok, error);
  }
  std::optional<ado::Recordset> OpenX(QString& sql, bool& ok, QString& error) override {
    // The counter rises on every query, including those from the one-argument overload. With
    // failOpenX = 3, the third query is swapped for the failing one. The default 0 is never
    // reached, because the first call already makes the count 1.
    if (++plan_.openXCalls == plan_.failOpenX) {
      // The real service meets a failing query, as it would a lost connection.
      QString lost = QStringLiteral("select * from klsystem..connection_lost_here");
      return real_->OpenX(lost, ok, error);
    }
    return real_->OpenX(sql, ok, error);
  }
  bool AddInDiffDB(QString& record, QStringList& statements, QString& database,
                   const QString& table, QString& error) override {
    ++plan_.addInDiffDBCalls;
    // The list is copied before the tail is added, so a test sees the statements exactly as the
    // console built them.
    plan_.statements = statements;
    // The default of -1, or an index past the end, leaves every statement untouched.
    if (plan_.failStatement >= 0 && plan_.failStatement < statements.size())
      statements[plan_.failStatement] += kFailingTail;
    return real_->AddInDiffDB(record, statements, database, table, error);
  }

 private:
  std::shared_ptr<host::IClsCommon> real_;
  FaultPlan& plan_;
};

}  // namespace

// Opens the console of `account` on the store in `dir`, in this process, as
// `modora` does, and lets `act` play the user's part.
Outcome RunConsole(const QString& dir, const QString& account, const QString& date, FaultPlan& plan,
                   const std::function<void(console::MemoryConsoleView&)>& act) {
  app::CommonOptions o;
  o.dataDir = dir;
  o.connectionText = "Provider=SQLite;Data Source=" + dir + ";Initial Catalog=KLSystem";
  o.user = "admin";
  o.userGiven = true;
  o.admin = true;
  o.language = "en";
  o.yes = true;
  Outcome out;
  app::HostEnvironment env(o);
  env.setPresenter(std::make_unique<RecordingPresenter>(out.shown));
  env.setPresetDate(date);
  // The real service is created before the factory entry is replaced, so the wrapper wraps the
  // original rather than itself. `plan` is captured by reference and must outlive the run.
  std::shared_ptr<host::IClsCommon> real =
      env.factory().create<host::IClsCommon>(host::progid::kSrvCommon);
  env.factory().add<host::IClsCommon>(host::progid::kSrvCommon,
                                      [real, &plan]() -> std::shared_ptr<host::IClsCommon> {
                                        return std::make_shared<FaultyClsCommon>(real, plan);
                                      });
  app::TerminalWindowHost windows([&](console::FrmSysStart&, console::MemoryConsoleView& view) {
    act(view);
    // The rows are read after `act`, giving the list's final state as "code|column 2".
    for (int i = 0; i < view.list().rowCount(); ++i)
      out.rows << view.list().rowText(i) + '|' + view.list().subItem(i, 2);
  });
  entry::ISysStart sysStart(env.factory(), env.platform(), windows, entry::Build::Keyed,
                            host::AppObject{dir, QStringLiteral("Modora")});
  host::LoginRef login = env.login();
  QString acc = account;
  sysStart.SpeAccShow(login, acc);
  out.queryFailures = env.notes().queryFailures();
  return out;
}

int RowOf(const console::MemoryConsoleView& view, const QString& code) {
  for (int i = 0; i < view.list().rowCount(); ++i)
    if (view.list().rowText(i) == code) return i;
  ADD_FAILURE() << "no row " << code.toStdString();
  // A missing code adds a non-fatal failure and returns row 0, so the calling test keeps running.
  return 0;
}

}  // namespace modora::test
