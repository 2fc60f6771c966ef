#include "app/desktop/Display.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>

#include <QGuiApplication>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstddef>
#include <cstring>

namespace modora::app {
namespace {

// Whether a local socket answers; `abstract` names one in Linux's abstract
// namespace.
bool Answers(const QByteArray& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const qsizetype offset = abstract ? 1 : 0;
  if (path.size() + offset >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
  std::memcpy(address.sun_path + offset, path.constData(), static_cast<size_t>(path.size()));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             path.size() + (abstract ? 0 : 1));
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  ::close(fd);
  return ok;
}

// An X display: ":N", "unix:N" and their screens are local sockets; any other
// host is trusted to be there (forwarded displays).
bool XDisplayReachable(const QString& display) {
  static const QRegularExpression kLocal(QStringLiteral("^(unix)?:(\\d+)(\\.\\d+)?$"));
  const QRegularExpressionMatch m = kLocal.match(display);
  if (!m.hasMatch()) return !display.isEmpty();
  const QByteArray socket = "/tmp/.X11-unix/X" + m.captured(2).toLatin1();
  return Answers(socket, false) || Answers(socket, true);
}

bool WaylandReachable(const QString& display) {
  QString path = display;
  if (QDir::isRelativePath(path)) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return false;
    path = runtime + QLatin1Char('/') + display;
  }
  return Answers(QFile::encodeName(path), false);
}

bool WaylandPluginInstalled() {
  const QString platforms =
      QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/");
  return !QDir(platforms).entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

// Whether Qt can open its platform here. A display whose socket answers may
// still refuse (another user's server, a wrong cookie), and Qt then ends the
// program; so a child process tries first and only its end is looked at.
bool QtOpensThePlatform() {
  // A process that already runs Qt's application has its platform open.
  if (QCoreApplication::instance() != nullptr) return true;
  const pid_t child = fork();
  if (child < 0) return true;  // cannot tell: let Qt try
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    int argc = 1;
    char name[] = "modora";
    char* argv[] = {name, nullptr};
    const QGuiApplication probe(argc, argv);
    _exit(0);
  }
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + seconds(15);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<QString> CheapReason();

}  // namespace

std::optional<QString> NoDisplayReason() {
  if (std::optional<QString> reason = CheapReason()) return reason;
  if (!QtOpensThePlatform()) {
    const QString x = qEnvironmentVariable("DISPLAY");
    return x.isEmpty() ? QStringLiteral("the display cannot be opened")
                       : QStringLiteral("the X display %1 refuses the connection").arg(x);
  }
  return std::nullopt;
}

namespace {

// What can be told without connecting.
std::optional<QString> CheapReason() {
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").trimmed();
  const QString x = qEnvironmentVariable("DISPLAY");
  const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
  const bool xUp = !x.isEmpty() && XDisplayReachable(x);
  const bool waylandUp =
      !wayland.isEmpty() && WaylandReachable(wayland) && WaylandPluginInstalled();

  if (!platform.isEmpty()) {
    const QString name = platform.section(QLatin1Char(':'), 0, 0).toLower();
    if (name == QLatin1String("offscreen") || name == QLatin1String("minimal"))
      return QStringLiteral("QT_QPA_PLATFORM=%1 shows no window").arg(platform);
    if (name == QLatin1String("xcb") && !xUp)
      return x.isEmpty() ? QStringLiteral("QT_QPA_PLATFORM=xcb but DISPLAY is not set")
                         : QStringLiteral("the X display %1 cannot be reached").arg(x);
    if (name.startsWith(QLatin1String("wayland")) && !waylandUp)
      return QStringLiteral("QT_QPA_PLATFORM=%1 but no Wayland display can be reached")
          .arg(platform);
    return std::nullopt;  // another platform the user chose (vnc, eglfs, ...)
  }
  if (xUp || waylandUp) return std::nullopt;
  if (x.isEmpty() && wayland.isEmpty())
    return QStringLiteral("no display (DISPLAY and WAYLAND_DISPLAY are not set)");
  if (!x.isEmpty()) return QStringLiteral("the X display %1 cannot be reached").arg(x);
  return QStringLiteral("the Wayland display %1 cannot be used").arg(wayland);
}

}  // namespace

}  // namespace modora::app
