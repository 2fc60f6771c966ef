/*
 * Appends one time-stamped line to UpdateIA.log and returns the path it wrote to, or an empty
 * string. It tries the component folder first and the state folder second. WriteLine turns every
 * failure into false, so the other folder gets its turn.
 */
#include <modora/convert/UpdateLog.h>

#include <modora/entry/Session.h>
#include <modora/host/FileSystem.h>

#include <QDateTime>
#include <QDir>
#include <QLocale>

namespace modora::convert {
namespace {

bool WriteLine(host::IFileSystem& fs, const QString& path, const QString& line) {
  try {
    std::unique_ptr<host::ITextStream> stream =
        fs.FileExists(path) ? fs.OpenTextFile(path, host::IFileSystem::kForAppending, false,
                                              host::IFileSystem::kTristateTrue)
                            : fs.CreateTextFile(path, true, true);
    if (!stream) return false;
    stream->Write(line);
    stream->Close();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

QString WriteUpdateLog(const QString& message) {
  try {
    entry::Session& s = entry::CurrentSession();
    if (s.factory == nullptr || s.platform == nullptr) return {};
    const std::shared_ptr<host::IFileSystem> fs =
        s.factory->create<host::IFileSystem>(host::progid::kFileSystem);
    if (!fs) return {};
    // The line is the locale's short date and time, then a colon and the message, ended by CRLF.
    const QString line =
        QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) +
        QStringLiteral(":") + message + QStringLiteral("\r\n");
    for (const QString& folder : {s.platform->ComponentFolder(), s.platform->StateFolder()}) {
      // An empty folder is skipped, so nothing is written to a relative path.
      if (folder.isEmpty()) continue;
      const QString path = QDir(folder).filePath(QStringLiteral("UpdateIA.log"));
      if (WriteLine(*fs, path, line)) return path;
    }
  } catch (...) {
  }
  return {};
}

}  // namespace modora::convert
