/*
 * Puts the scripting file-system object onto real files through QFile. OpenTextFile and
 * CreateTextFile check the mode and the file's existence, then hand a FileTextStream the append,
 * encoding and writability choices; the stream opens the file at once, adds the byte-order mark to
 * an empty Unicode file, and writes and flushes on each Write. Failures are thrown through Fail as
 * std::runtime_error.
 */
#include "app/services/HostFileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <stdexcept>

namespace modora::app {
namespace {

[[noreturn]] void Fail(const QString& what, const QString& path, const QString& why = {}) {
  // For example, Fail("cannot open", "log.txt", "Permission denied") throws "cannot open
  // 'log.txt': Permission denied".
  QString text = what + QStringLiteral(" '") + path + QLatin1Char('\'');
  if (!why.isEmpty()) text += QStringLiteral(": ") + why;
  throw std::runtime_error(text.toStdString());
}

class FileTextStream final : public host::ITextStream {
 public:
  // Opens `path` for writing (`append` or truncating); `writable` false makes
  // a stream that refuses every Write.
  FileTextStream(const QString& path, bool append, bool unicode, bool writable)
      : file_(path), unicode_(unicode), writable_(writable) {
    // A read-only stream opens without truncating, so mode 1 leaves an existing file untouched.
    const QIODevice::OpenMode mode = !writable ? QIODevice::ReadOnly
                                     : append  ? QIODevice::WriteOnly | QIODevice::Append
                                               : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!file_.open(mode)) Fail(QStringLiteral("cannot open"), path, file_.errorString());
    // The size check keeps an append to a non-empty Unicode file from putting a second mark
    // mid-file; truncation empties the file first, so a file opened for writing gets the mark.
    if (writable_ && unicode_ && file_.size() == 0) put(QByteArray("\xFF\xFE", 2));
  }
  ~FileTextStream() override { file_.close(); }

  void Write(const QString& text) override {
    if (!file_.isOpen()) Fail(QStringLiteral("the stream is closed:"), file_.fileName());
    if (!writable_) Fail(QStringLiteral("the stream was opened for reading:"), file_.fileName());
    QStringEncoder encode(unicode_ ? QStringConverter::Utf16LE : QStringConverter::Utf8);
    put(encode(text));
  }

  void Close() override { file_.close(); }

 private:
  void put(const QByteArray& bytes) {
    // Flushing after each write makes a disk error surface from the Write that caused it rather
    // than at close.
    if (file_.write(bytes) != bytes.size() || !file_.flush())
      Fail(QStringLiteral("cannot write"), file_.fileName(), file_.errorString());
  }

  QFile file_;
  bool unicode_;
  bool writable_;
};

}  // namespace

bool HostFileSystem::FileExists(const QString& path) { return QFileInfo(path).isFile(); }

std::unique_ptr<host::ITextStream> HostFileSystem::OpenTextFile(const QString& path, int mode,
                                                                bool create, int format) {
  if (mode != kForReading && mode != kForWriting && mode != kForAppending)
    Fail(QStringLiteral("unknown open mode %1 for").arg(mode), path);
  // Reading needs an existing file even with create set; mode 8 with create false on a missing
  // file also fails here.
  if (!FileExists(path) && (!create || mode == kForReading))
    Fail(QStringLiteral("file not found"), path);
  return std::make_unique<FileTextStream>(path, mode == kForAppending, format == kTristateTrue,
                                          mode != kForReading);
}

std::unique_ptr<host::ITextStream> HostFileSystem::CreateTextFile(const QString& path,
                                                                  bool overwrite, bool unicode) {
  // QFileInfo::exists is true for a directory as well, so a directory at the path is refused like
  // a file.
  if (!overwrite && QFileInfo::exists(path)) Fail(QStringLiteral("file already exists"), path);
  return std::make_unique<FileTextStream>(path, false, unicode, true);
}

}  // namespace modora::app
