/*
 * Gives the terminal platform a desktop face. Most calls go straight to a TerminalPlatform, while
 * event processing, the wait cursor and help use Qt and the HelpService. busy_ counts the override
 * cursors pushed, so that ends never outnumber starts and the destructor can pop whatever is left.
 */
#include "app/desktop/DesktopPlatform.h"

#include "app/desktop/HelpService.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace modora::app {

DesktopPlatform::DesktopPlatform(IMessagePresenter& presenter, Trace& trace, HelpService& help)
    : terminal_(presenter, trace), help_(help) {}

DesktopPlatform::~DesktopPlatform() {
  // A cursor left busy by a routine that never ended it goes with the platform.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    for (; busy_ > 0; --busy_) QGuiApplication::restoreOverrideCursor();
}

int DesktopPlatform::MsgBox(const QString& prompt, int buttons, const QString& title) {
  return terminal_.MsgBox(prompt, buttons, title);
}

bool DesktopPlatform::GetComputerName(QString& name, int bufferSize) {
  return terminal_.GetComputerName(name, bufferSize);
}

void DesktopPlatform::DoEvents() {
  // With no application instance there are no events to process, so the call does nothing.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

void DesktopPlatform::SetBusyCursor(bool busy) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  if (busy) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++busy_;
  } else if (busy_ > 0) {  // an end without a start changes nothing
    QGuiApplication::restoreOverrideCursor();
    --busy_;
  }
}

void DesktopPlatform::OpenHelpFile(const QString& path) {
  // The terminal call comes first, then the guide opens whatever path was given.
  terminal_.OpenHelpFile(path);  // traced
  help_.open();
}

void DesktopPlatform::SendKeys(host::Form& window, const QString& keys) {
  terminal_.SendKeys(window, keys);  // traced
  // Only the keys "{F1}", in any letter case, open the guide; other keys are just passed on.
  if (keys.compare(QLatin1String("{F1}"), Qt::CaseInsensitive) == 0) help_.open();
}

QString DesktopPlatform::ComponentFolder() { return terminal_.ComponentFolder(); }

QString DesktopPlatform::StateFolder() { return terminal_.StateFolder(); }

}  // namespace modora::app
