/*
 * Implements the terminal platform. Message boxes go through the presenter and are traced: a plain
 * information box as ShowMsg, any other as MsgBox with its buttons and answer. Calls that need a
 * window or a pointer do nothing or only write a trace line. ComponentFolder resolves the
 * program's folder through /proc/self/exe, and StateFolder resolves the XDG state folder and
 * creates it on every call.
 */
#include "app/services/TerminalPlatform.h"

#include <modora/host/Form.h>
#include <modora/host/Pub.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace modora::app {

TerminalPlatform::TerminalPlatform(IMessagePresenter& presenter, Trace& trace, QString stateFolder)
    : presenter_(presenter), trace_(trace), stateFolder_(std::move(stateFolder)) {}

int TerminalPlatform::MsgBox(const QString& prompt, int buttons, const QString& title) {
  const int answer = presenter_.show(prompt, buttons, title);
  // Only a buttons value exactly equal to kInformation is traced as ShowMsg; any other value,
  // including that icon combined with a button set, is traced as MsgBox.
  if (buttons == host::msgbox::kInformation) {
    trace_.write({{QStringLiteral("call"), QStringLiteral("ShowMsg")},
                  {QStringLiteral("via"), QStringLiteral("platform")},
                  {QStringLiteral("text"), prompt}});
  } else {
    trace_.write({{QStringLiteral("call"), QStringLiteral("MsgBox")},
                  {QStringLiteral("via"), QStringLiteral("platform")},
                  {QStringLiteral("text"), prompt},
                  {QStringLiteral("buttons"), buttons},
                  {QStringLiteral("answer"), answer}});
  }
  return answer;
}

bool TerminalPlatform::GetComputerName(QString& name, int bufferSize) {
  const QString host = QSysInfo::machineHostName();
  // The name's byte length in the local 8-bit encoding plus the terminating NUL must fit, e.g. a
  // 15-byte name needs a bufferSize of at least 16.
  if (host.isEmpty() || host.toLocal8Bit().size() + 1 > bufferSize) return false;
  name = host;
  return true;
}

void TerminalPlatform::DoEvents() {
  // Without an application object there is no event queue to process.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

void TerminalPlatform::SetBusyCursor(bool) {}

void TerminalPlatform::OpenHelpFile(const QString& path) {
  trace_.write(
      {{QStringLiteral("call"), QStringLiteral("OpenHelpFile")}, {QStringLiteral("path"), path}});
}

void TerminalPlatform::SendKeys(host::Form& window, const QString& keys) {
  trace_.write({{QStringLiteral("call"), QStringLiteral("SendKeys")},
                {QStringLiteral("window"), window.formName()},
                {QStringLiteral("keys"), keys}});
}

QString TerminalPlatform::ComponentFolder() {
  // Empty when /proc/self/exe cannot be read; the fallbacks are Qt's application folder or,
  // without an application object, the working folder.
  const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  if (!exe.isEmpty()) return QFileInfo(exe).absolutePath();
  return QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath()
                                                 : QDir::currentPath();
}

QString TerminalPlatform::StateFolder() {
  QString folder = stateFolder_;
  if (folder.isEmpty()) {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, since the XDG base directory rules accept only
    // absolute paths.
    if (base.isEmpty() || QDir::isRelativePath(base))
      base = QDir::homePath() + QStringLiteral("/.local/state");
    folder = base + QStringLiteral("/modora");
  }
  // mkpath also succeeds for a folder that already exists, so asking again is harmless.
  QDir().mkpath(folder);
  return folder;
}

}  // namespace modora::app
