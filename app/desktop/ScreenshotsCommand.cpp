/*
 * Runs the program's own sessions on a temporary demo store and photographs each window as it
 * appears. run() prepares the store and the options, then installs the Shooter's three runners in
 * DesktopHost. From then on, every dialog, date popup and message box goes to the Shooter instead
 * of waiting for a user. It then runs a keyed session and an older-build session. While the
 * console or the tool runs, the Shooter holds it in console_ or tool_, so that later popups and
 * boxes can be composited over it. Each saved name is recorded, so run() can report any picture
 * that is missing.
 */
#include "app/desktop/ScreenshotsCommand.h"

#include "app/desktop/DesktopHost.h"
#include "app/desktop/Display.h"
#include "app/services/HostEnvironment.h"

#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>
#include <modora/console/ConsoleView.h>
#include <modora/console/FrmSysStart.h>
#include <modora/console/StartRules.h>
#include <modora/convert/ExportView.h>
#include <modora/entry/ISysStart.h>
#include <modora/entry/Session.h>
#include <modora/store/DemoStore.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolBar>
#include <QTreeWidget>
#include <set>

#include "ui/CalendarPopup.h"
#include "ui/ConsoleWindow.h"
#include "ui/ExportWindow.h"
#include "ui/PickerDialog.h"

namespace modora::app {
namespace {

// The demo's row to tick and the date that the rules refuse for it: receivables
// may not start before the general ledger's first open month (2005-02).
const QString kTickCode = QStringLiteral("AR");
const QDate kRefusedDate(2005, 1, 10);
// The older build's account set whose ticked GX row opens the conversion
// tool (inventory accounting alone, closed through March), and the date picked.
const QString kConvertedAccount = QStringLiteral("003");
const QString kConvertedYear = QStringLiteral("2005");
const QString kGroupCode = QStringLiteral("GX");
const QDate kGroupDate(2005, 4, 1);
constexpr int kTitleHeight = 26;
constexpr int kDesktopMargin = 14;

// Three rounds of event processing let pending show, layout and paint events be handled before a
// window is grabbed.
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A window as a desktop shows it: a plain title bar over its contents
// (popups have none).
QImage Framed(QWidget* w) {
  // The frame adds 1 pixel on each side and a title bar above. A titled 780×560 grab becomes a
  // 782×588 image, with the contents drawn at (1, 27).
  const QPixmap content = w->grab();
  const bool titled = w->windowType() != Qt::Popup;
  const int title = titled ? kTitleHeight : 0;
  QImage image(content.width() + 2, content.height() + title + 2, QImage::Format_ARGB32);
  image.fill(QColor(0x5a, 0x66, 0x73));
  QPainter p(&image);
  if (titled) {
    p.fillRect(QRect(1, 1, content.width(), title), QColor(0x33, 0x42, 0x52));
    int x = 8;
    // An icon, drawn at 16×16, moves the title text from x=8 to x=30.
    if (!w->windowIcon().isNull()) {
      p.drawPixmap(x, (title - 16) / 2 + 1, w->windowIcon().pixmap(16, 16));
      x += 22;
    }
    p.setPen(Qt::white);
    QFont f = w->font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(x, 1, content.width() - x, title), Qt::AlignVCenter | Qt::AlignLeft,
               w->windowTitle());
  }
  p.drawPixmap(1, 1 + title, content);
  return image;
}

// Top-left of a window's contents within its framed picture.
QPoint ContentOffset(QWidget* w) {
  // These offsets match where Framed draws the contents: (1, 27) for a titled window, (1, 1) for a
  // popup.
  return QPoint(1, 1 + (w->windowType() == Qt::Popup ? 0 : kTitleHeight));
}

// `base` with `over` where the screen shows it, on a plain desktop.
QImage Composite(QWidget* base, QWidget* over = nullptr) {
  const QImage baseImage = Framed(base);
  QRect bounds(QPoint(0, 0), baseImage.size());
  QImage overImage;
  QPoint overAt;
  if (over != nullptr) {
    overImage = Framed(over);
    // The two windows' global positions place the overlay where the screen shows it. Take a popup
    // whose contents start 100,50 from the base's contents: it is drawn at (1,27)+(100,50)-(1,1) =
    // (100,76).
    const QPoint offset = over->mapToGlobal(QPoint(0, 0)) - base->mapToGlobal(QPoint(0, 0));
    overAt = ContentOffset(base) + offset - ContentOffset(over);
    // The bounds grow to cover both frames; an overlay that reaches left of or above the base
    // gives a negative top-left.
    bounds = bounds.united(QRect(overAt, overImage.size()));
  }
  // The shift moves the bounds' top-left to (14,14), which leaves a 14-pixel margin all round,
  // even when that top-left was negative.
  const QPoint shift = QPoint(kDesktopMargin, kDesktopMargin) - bounds.topLeft();
  QImage canvas(bounds.size() + QSize(2 * kDesktopMargin, 2 * kDesktopMargin),
                QImage::Format_ARGB32);
  canvas.fill(QColor(0xe4, 0xe8, 0xee));
  QPainter p(&canvas);
  p.drawImage(shift, baseImage);
  if (over != nullptr) p.drawImage(overAt + shift, overImage);
  return canvas;
}

class Shooter {
 public:
  Shooter(QString folder, QString language)
      : folder_(std::move(folder)), language_(std::move(language)) {}

  // A file such as console.zh_CN.png is written into the folder. A failed save sets failed_ and
  // leaves the name out of shot_, so run() reports it twice over.
  bool save(const QString& name, const QImage& image) {
    const QString path =
        QDir(folder_).filePath(name + QLatin1Char('.') + language_ + QStringLiteral(".png"));
    const bool ok = image.save(path);
    QTextStream(stdout) << (ok ? "wrote " : "could not write ") << path << '\n';
    if (ok)
      shot_.insert(name);
    else
      failed_ = true;
    return ok;
  }
  bool has(const QString& name) const { return shot_.count(name) != 0; }
  bool failed() const { return failed_; }

  // The older build's session, where ticking GX opens the conversion tool.
  void setOlder(bool older) { older_ = older; }

  int runWindow(QDialog& window, entry::Session& session);
  int runDate(QDialog& popup);
  void runMessage(QMessageBox& box);

 private:
  void actInConsole(ui::ConsoleWindow& console, entry::Session& session);
  void tickGroup(ui::ConsoleWindow& console);
  void actInTool(ui::ExportWindow& tool);

  QString folder_;
  QString language_;
  std::set<QString> shot_;
  bool failed_ = false;
  bool older_ = false;
  // These are set only while runWindow is inside the console or the tool; runDate and runMessage
  // use them to decide where to place and composite.
  ui::ConsoleWindow* console_ = nullptr;
  ui::ExportWindow* tool_ = nullptr;
};

// Dispatches on the dialog's type. Nested windows come back through this same runner while an
// outer branch is still running: the picker's submit click runs the console, and ticking GX in the
// older console runs the tool. Each branch returns Rejected once its script is done.
int Shooter::runWindow(QDialog& window, entry::Session& session) {
  window.move(40, 40);
  if (auto* picker = qobject_cast<ui::PickerDialog*>(&window)) {
    window.show();
    Settle();
    save(QStringLiteral("picker"), Composite(picker));
    picker->grid()->setCurrentCell(0, 1);  // account set 001, as the user clicks it
    picker->submitButton()->click();       // the console runs in here
    return QDialog::Rejected;
  }
  if (auto* console = qobject_cast<ui::ConsoleWindow*>(&window)) {
    console_ = console;
    console->resize(780, 560);
    console->show();
    // Clearing the current item keeps a highlighted row out of the console picture.
    console->list()->setCurrentItem(nullptr);
    Settle();
    // The older session takes no console picture; it only ticks GX to reach the tool.
    if (older_) {
      tickGroup(*console);
    } else {
      save(QStringLiteral("console"), Composite(console));
      actInConsole(*console, session);
    }
    if (QAction* exit = console->toolbarAction(QStringLiteral("Exit"))) exit->trigger();
    console_ = nullptr;
    return QDialog::Rejected;
  }
  if (auto* tool = qobject_cast<ui::ExportWindow*>(&window)) {
    tool_ = tool;
    actInTool(*tool);
    tool_ = nullptr;
    return QDialog::Rejected;
  }
  return QDialog::Rejected;
}

// Ticks GX as the user does: the console's workflow asks for the date and
// the confirmation, then opens the conversion tool.
void Shooter::tickGroup(ui::ConsoleWindow& console) {
  // Only the first top-level row whose first column reads GX is ticked. With no such row, nothing
  // opens and the export pictures stay missing.
  QTreeWidget* list = console.list();
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    if (item->text(0) != kGroupCode) continue;
    list->setCurrentItem(item);
    item->setCheckState(0, Qt::Checked);
    Settle();  // the tool runs in here
    return;
  }
}

// The tool as it opens; then "确 定", and its success message over it with
// the progress bar full. A tool that does not close itself is cancelled.
void Shooter::actInTool(ui::ExportWindow& tool) {
  tool.show();
  Settle();
  save(QStringLiteral("export"), Composite(&tool));
  // The agreeing option is chosen before export. The success box that follows arrives in
  // runMessage while tool_ is set.
  tool.option(convert::design::kAgreeIndex)->click();
  tool.exportButton()->click();
  // A tool still visible after exporting is cancelled, so runWindow can return.
  if (tool.isVisible()) tool.cancelButton()->click();
}

// Ticks the row as the user does; the console's workflow opens the popup and
// the boxes. Where the workflow does not (yet) do so, the popup is placed next
// to the row and the rules are asked as it would.
void Shooter::actInConsole(ui::ConsoleWindow& console, entry::Session& session) {
  QTreeWidget* list = console.list();
  QTreeWidgetItem* item = nullptr;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0) == kTickCode) item = list->topLevelItem(i);
  if (item == nullptr) return;
  list->setCurrentItem(item);
  item->setCheckState(0, Qt::Checked);
  Settle();

  console::FrmSysStart& form = session.console();
  console::IConsoleView& view = console.view();
  const int row = list->indexOfTopLevelItem(item);
  // This runs only when the tick produced no date picture. The picker sits 500 to the right of the
  // row and flips above it when less than 1000 would remain below. With a view height of 6000, a
  // row top of 4800 and a picker height of 1500, 7300 exceeds 6000, so the top becomes 3300 (list
  // offset left out). pick() then reaches runDate.
  if (!has(QStringLiteral("date")) && session.gDatePicker) {
    console::IListView& lvw = view.lvw();
    host::IDatePicker& picker = *session.gDatePicker;
    picker.setLeft(lvw.left() + lvw.rowLeft(row) + 500);
    picker.setTop(lvw.top() + lvw.rowTop(row));
    if (view.height() < picker.top() + picker.height() + 1000)
      picker.setTop(lvw.top() + lvw.rowTop(row) - picker.height());
    picker.setSeparator(QStringLiteral("-"));
    picker.pick(view.windowValue());
  }
  // The rules are asked about AR with 2005-01; their box arrives in runMessage, which saves it as
  // refusal.
  if (!has(QStringLiteral("refusal")))
    form.rules().IsValidate(kTickCode, kRefusedDate.toString(QStringLiteral("yyyy-MM")));
  // The row is unticked through the view, but only if it is still ticked at the same position.
  if (item->checkState(0) == Qt::Checked && list->indexOfTopLevelItem(item) == row)
    view.lvw().setChecked(row, false);
}

// This acts only while a console is open. In the older session it selects kGroupDate and accepts
// without a picture. Otherwise it shows the refused date, saves the popup over the console and
// accepts.
int Shooter::runDate(QDialog& popup) {
  auto* panel = qobject_cast<ui::CalendarPanel*>(&popup);
  if (panel == nullptr || console_ == nullptr) return QDialog::Rejected;
  if (older_) {
    panel->calendar()->setSelectedDate(kGroupDate);
    return QDialog::Accepted;
  }
  panel->calendar()->setSelectedDate(kRefusedDate);
  panel->show();
  Settle();
  save(QStringLiteral("date"), Composite(console_, panel));
  panel->hide();
  return QDialog::Accepted;
}

// The box is centred over the open tool, or else over the console, before it is grabbed. Over the
// tool, only a box shown while the progress bar is visible is saved. Over the console, only the
// first information box is saved.
void Shooter::runMessage(QMessageBox& box) {
  if (tool_ != nullptr) {
    box.show();
    Settle();
    box.adjustSize();
    const QPoint centre = tool_->mapToGlobal(tool_->rect().center());
    box.move(centre - QPoint(box.width() / 2, box.height() / 2));
    Settle();
    if (tool_->progressBar()->isVisible() && !has(QStringLiteral("export-done")))
      save(QStringLiteral("export-done"), Composite(tool_, &box));
  } else if (console_ != nullptr) {
    box.show();
    Settle();
    box.adjustSize();
    const QPoint centre = console_->mapToGlobal(console_->rect().center());
    box.move(centre - QPoint(box.width() / 2, box.height() / 2));
    Settle();
    if (box.icon() == QMessageBox::Information && !has(QStringLiteral("refusal")))
      save(QStringLiteral("refusal"), Composite(console_, &box));
  }
  // Questions are answered Yes, everything else with its only button.
  QAbstractButton* answer = box.button(QMessageBox::Yes);
  // Without Yes, the box is answered OK, then its first button; a box with no buttons is only
  // hidden.
  if (answer == nullptr) answer = box.button(QMessageBox::Ok);
  if (answer == nullptr && !box.buttons().isEmpty()) answer = box.buttons().first();
  if (answer != nullptr) answer->click();
  box.hide();
}

}  // namespace

void ScreenshotsCommand::addOptions(QCommandLineParser& p) const {
  p.addOption({QStringLiteral("out"),
               QStringLiteral("Folder for the PNG files (default docs/img)."),
               QStringLiteral("DIR")});
}

int ScreenshotsCommand::run(const QCommandLineParser& p, const CommonOptions& common) {
  QTextStream err(stderr);
  // A failed display check is overlooked when QT_QPA_PLATFORM starts with offscreen, even though
  // NoDisplayReason reports that platform as showing no window.
  if (const std::optional<QString> reason = NoDisplayReason();
      reason && !qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen"))) {
    err << "modora screenshots: " << *reason << " (./x screenshots runs it under Xvfb)\n";
    return kExitRefused;
  }
  const QString folder =
      p.isSet(QStringLiteral("out")) ? p.value(QStringLiteral("out")) : QStringLiteral("docs/img");
  if (!QDir().mkpath(folder)) {
    err << "modora screenshots: cannot make " << folder << '\n';
    return kExitRefused;
  }

  int argc = 1;
  char name[] = "modora";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  // Only zh_CN selects the Chinese locale; any other language is rendered in US English.
  const bool chinese = common.language == QLatin1String("zh_CN");
  QLocale::setDefault(chinese ? QLocale(QLocale::Chinese, QLocale::China)
                              : QLocale(QLocale::English, QLocale::UnitedStates));

  // The store lives in a temporary folder that is removed when run returns, so the second
  // session's conversion changes only this copy.
  QTemporaryDir store;
  try {
    store::CreateDemoStore(store.path());
  } catch (const ado::Error& e) {
    err << "modora screenshots: " << e.description() << '\n';
    return kExitRefused;
  }
  // Whatever the command line gave, the sessions run as the administrator admin on the embedded
  // demo store, with no trace file.
  CommonOptions options = common;
  options.dataDir = store.path();
  options.connectionText = ado::ConnectionText::embedded(store.path(), QStringLiteral("KLSystem"));
  options.connGiven = false;
  options.user = QStringLiteral("admin");
  options.userGiven = true;
  options.admin = true;
  options.older = false;
  options.traceFile.clear();

  HostEnvironment env(options);
  DesktopHost desktop(env, options.language);
  Shooter shooter(folder, options.language);
  entry::Session& session = entry::CurrentSession();
  // From here on, every window, date popup and message box the host runs is answered by the
  // Shooter.
  desktop.setWindowRunner([&](QDialog& d) { return shooter.runWindow(d, session); });
  desktop.setDateRunner([&](QDialog& d) { return shooter.runDate(d); });
  desktop.setMessageRunner([&](QMessageBox& box) { shooter.runMessage(box); });

  const host::AppObject component{desktop.platform().ComponentFolder(), QStringLiteral("Modora")};
  host::LoginRef login = env.login();
  {
    entry::ISysStart sysStart(env.factory(), desktop.platform(), desktop.windows(),
                              entry::Build::Keyed, component);
    sysStart.Show(login);
  }
  {
    // The older build on the inventory-only account set: the conversion tool.
    shooter.setOlder(true);
    // The login is switched to account set 003 and year 2005 before the older build starts.
    env.hostLogin().setAccId(kConvertedAccount);
    env.hostLogin().setYear(kConvertedYear);
    entry::ISysStart sysStart(env.factory(), desktop.platform(), desktop.windows(),
                              entry::Build::Older, component);
    QString account = kConvertedAccount;
    QString year = kConvertedYear;
    sysStart.SpeAccShow(login, account, year);
  }

  // The run succeeds only if every save worked and all six names were shot; each missing one is
  // listed.
  bool complete = !shooter.failed();
  for (const char* shot : {"picker", "console", "date", "refusal", "export", "export-done"}) {
    if (shooter.has(QString::fromLatin1(shot))) continue;
    err << "modora screenshots: no picture of the " << shot << '\n';
    complete = false;
  }
  return complete ? kExitDone : kExitRefused;
}

}  // namespace modora::app
