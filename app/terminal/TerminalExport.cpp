/*
 * Runs the conversion form in an in-memory view and plays the user on a terminal. run attaches a
 * PrintingView and the audit hook, loads the form, and prints the caption and notice text. It then
 * asks agrees() whether to press export, and progress lines appear as the view receives each step.
 * When the form has closed, run prints the outcome and notes a commit, then unloads the form and
 * detaches hook and view. Every output goes through print, which writes UTF-8 and flushes a file
 * device at once.
 */
#include "app/terminal/TerminalExport.h"

#include "app/services/ConversionAudit.h"

#include "app/services/AuditTrail.h"
#include "app/services/HostEnvironment.h"

#include <modora/convert/MemoryExportView.h>
#include <modora/convert/frmExport.h>
#include <modora/host/DbKit.h>
#include <modora/text/DateText.h>

#include <unistd.h>
#include <QDateTime>
#include <QFile>
#include <cstdio>

namespace modora::app {
namespace {

using convert::frmExport;

// The in-memory window, printing each progress step as it is shown.
class PrintingView final : public convert::MemoryExportView {
 public:
  // The callback receives already formatted text, so this view never touches the device itself.
  PrintingView(frmExport& form, std::function<void(const QString&)> print)
      : MemoryExportView(form), print_(std::move(print)) {}
  void setProgressValue(double value) override {
    MemoryExportView::setProgressValue(value);
    // The base class records the value first; with 'g' and 4 digits, 0.123456 prints as "progress
    // 0.1235".
    print_(QStringLiteral("progress %1\n").arg(QString::number(value, 'g', 4)));
  }

 private:
  std::function<void(const QString&)> print_;
};

// Only CRLF pairs are turned into LF; a lone CR is left as it is.
QString TerminalLines(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text;
}

}  // namespace

// interactive_ is fixed here from isatty and never rechecked; the QFile wrappers are owned by
// ownedIn_ and ownedOut_, while in_ and out_ point at them so both constructors share one code
// path.
TerminalExport::TerminalExport(HostEnvironment& env, bool yes)
    : env_(env), yes_(yes), interactive_(isatty(STDIN_FILENO) == 1) {
  auto in = std::make_unique<QFile>();
  auto out = std::make_unique<QFile>();
  in->open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered);
  out->open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
  in_ = in.get();
  out_ = out.get();
  ownedIn_ = std::move(in);
  ownedOut_ = std::move(out);
}

TerminalExport::TerminalExport(HostEnvironment& env, bool yes, bool interactive, QIODevice& in,
                               QIODevice& out)
    : env_(env), yes_(yes), interactive_(interactive), in_(&in), out_(&out) {}

TerminalExport::~TerminalExport() = default;

// The flush makes a prompt visible before agrees() blocks in readLine.
void TerminalExport::print(const QString& text) {
  out_->write(text.toUtf8());
  if (auto* f = qobject_cast<QFile*>(out_)) f->flush();
}

// Dry run is tested before --yes, so a dry run never converts even when --yes was given; without
// --yes and without a terminal it declines without reading input.
bool TerminalExport::agrees() {
  if (env_.dryRun()) {
    print(QStringLiteral("dry run: the conversion is not run\n"));
    return false;
  }
  if (yes_) return true;
  if (!interactive_) return false;
  print(QStringLiteral("%1 (y) or %2 (N)? [y/N] ")
            .arg(convert::design::kExport, convert::design::kCancel));
  const QString reply = QString::fromUtf8(in_->readLine()).trimmed().toLower();
  // The reply is trimmed and lowercased, so only "y" or "yes" agree; an empty line declines.
  return reply == QLatin1String("y") || reply == QLatin1String("yes");
}

void TerminalExport::run(frmExport& form) {
  // The view lives on this stack frame, which is why the form is detached from it before run
  // returns.
  PrintingView view(form, [this](const QString& text) { print(text); });
  form.attachView(&view);
  form.setBeforeCommit(ConversionAuditHook(env_));
  form.Form_Load();
  print(view.caption() + QStringLiteral("\n\n") + TerminalLines(view.processText()) +
        QStringLiteral("\n\n"));
  const bool pressed = agrees();
  if (pressed) {
    print(convert::design::kExport + QLatin1Char('\n'));
    view.pressExport();
  }
  // Also closes the window when the user declined, so Form_Unload always follows a closed view.
  if (!view.closed()) view.pressCancel();  // after a failure the window is still open
  // The outcome is read before Form_Unload, while the form still holds its last run.
  printOutcome(form, pressed);
  if (form.outcome() == frmExport::Outcome::Committed) env_.notes().noteCommitted();
  form.Form_Unload();
  form.setBeforeCommit({});
  form.attachView(nullptr);
}

// A declined run always prints the cancel line, whatever the form's outcome; otherwise Committed
// shows the start date of the last run and RolledBack points to the log.
void TerminalExport::printOutcome(const frmExport& form, bool pressed) {
  if (!pressed) {
    print(convert::design::kCancel + QStringLiteral(": nothing was converted\n"));
    return;
  }
  switch (form.outcome()) {
    case frmExport::Outcome::Committed:
      print(QStringLiteral("converted: PU, SA, ST, AR, AP and GX start at %1\n")
                .arg(form.lastRun().startDate));
      break;
    case frmExport::Outcome::RolledBack:
      print(QStringLiteral("the conversion failed and was rolled back (see UpdateIA.log)\n"));
      break;
    default:
      print(QStringLiteral("the conversion did not start: nothing was written\n"));
      break;
  }
}

}  // namespace modora::app
