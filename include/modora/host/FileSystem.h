// The scripting file-system object "Scripting.FileSystemObject", as far as
// the conversion log needs it.
#pragma once

#include <QString>
#include <memory>

namespace modora::host {

class ITextStream {
 public:
  virtual ~ITextStream() = default;
  virtual void Write(const QString& text) = 0;  // throws std::runtime_error when it cannot
  virtual void Close() = 0;
};

class IFileSystem {
 public:
  static constexpr int kForAppending = 8;
  static constexpr int kTristateTrue = -1;  // Unicode (UTF-16LE with byte-order mark)

  virtual ~IFileSystem() = default;
  virtual bool FileExists(const QString& path) = 0;
  // Throw std::runtime_error when the file cannot be opened or created.
  virtual std::unique_ptr<ITextStream> OpenTextFile(const QString& path, int mode, bool create, int format) = 0;
  virtual std::unique_ptr<ITextStream> CreateTextFile(const QString& path, bool overwrite, bool unicode) = 0;
};

}  // namespace modora::host
