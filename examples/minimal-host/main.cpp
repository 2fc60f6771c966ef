// minimal-host: the smallest program that embeds the Modora component. It
// opens the console of one account set without a window, starts one
// subsystem at a date the way an administrator would (ticking its row), and
// then asks the component which subsystems are started.
//
//   minimal-host DATA_DIR ACCOUNT SUBSYSTEM DATE
//   minimal-host ~/.local/share/modora 001 AR 2005-03-01
//
// DATA_DIR is an embedded store (`modora init-demo --data DATA_DIR` makes the
// demo one). Exit status 0 when SUBSYSTEM is started afterwards.
#include "Services.h"

#include <modora/console/FrmSysStart.h>
#include <modora/console/MemoryConsoleView.h>
#include <modora/entry/ISysStart.h>
#include <modora/entry/WindowHost.h>
#include <modora/host/ServiceFactory.h>

#include <QCoreApplication>
#include <cstdio>

namespace {

using namespace modora;

// The host's side of the component's windows. This host has no screen: the
// console gets an in-memory view, and the "user" ticks one row in it.
class WindowHost final : public entry::IWindowHost {
 public:
  explicit WindowHost(QString subsystem) : subsystem_(std::move(subsystem)) {}

  void ShowConsole(console::FrmSysStart& form) override {
    console::MemoryConsoleView view(form);
    form.attachView(&view);
    form.Form_Load();  // reads the account set and fills the list
    for (int row = 0; row < view.list().rowCount(); ++row) {
      if (view.list().rowText(row) != subsystem_) continue;
      if (!view.list().checked(row)) view.tick(row);  // the start: rules, date, one write
      std::printf("%s: %s\n", qPrintable(subsystem_),
                  view.list().checked(row)
                      ? qPrintable(QStringLiteral("started at ") + view.list().subItem(row, 2))
                      : "not started");
    }
    form.Form_Unload();
    form.attachView(nullptr);
  }
  // Not used: SpeAccShow opens the console directly, and the keyed build has
  // no conversion tool.
  void ShowPicker(picker::FrmSelAcc_id&) override {}
  void ShowExport(convert::frmExport&) override {}

 private:
  QString subsystem_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5) {
    std::fprintf(stderr, "usage: minimal-host DATA_DIR ACCOUNT SUBSYSTEM DATE\n");
    return 2;
  }
  const QString systemDb =
      QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=KLSystem").arg(args[1]);
  QString account = args[2];
  const QString subsystem = args[3].toUpper();
  const QString date = args[4];

  // Every service the component asks for, by the name it asks for. Each
  // creation gives a new object; a name left out makes its step fail with a
  // message, never a crash.
  host::ServiceFactory factory;
  factory.add<host::IPub>(host::progid::kPub, [] { return std::make_shared<minimal::Pub>(); });
  factory.add<host::IClsCommon>(host::progid::kSrvCommon,
                                [] { return std::make_shared<minimal::ClsCommon>(); });
  factory.add<host::IArPub>(host::progid::kArPub,
                            [] { return std::make_shared<minimal::ArPub>(); });
  factory.add<host::IDatePicker>(host::progid::kDatePicker, [date] {
    return std::make_shared<minimal::FixedDatePicker>(date);
  });
  factory.add<ado::Connection>(host::progid::kAdoConnection,
                               [] { return std::make_shared<ado::Connection>(); });

  minimal::Platform platform;
  WindowHost windows(subsystem);
  host::LoginRef login = std::make_shared<minimal::Login>(QStringLiteral("admin"), systemDb);
  {
    // One entry object per thread at a time; it returns when the console closes.
    entry::ISysStart sysStart(
        factory, platform, windows, entry::Build::Keyed,
        host::AppObject{platform.ComponentFolder(), QStringLiteral("minimal-host")});
    sysStart.SpeAccShow(login, account);

    QString started;
    if (!sysStart.GetAllStartedSys(systemDb, account, started)) return 1;  // the component said why
    std::printf("started in %s: %s\n", qPrintable(account), qPrintable(started));
    return started.split(QLatin1Char(',')).contains(subsystem) ? 0 : 1;
  }
}
