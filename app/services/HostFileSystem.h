// The scripting file-system object "Scripting.FileSystemObject" of the
// standalone host, on real files, for the conversion log.
//
// Text streams write only. A Unicode stream (format kTristateTrue, or
// CreateTextFile with `unicode`) writes UTF-16 little-endian and starts a new
// or empty file with the byte-order mark FF FE; any other format writes UTF-8.
// OpenTextFile appends with mode kForAppending (8) and overwrites with mode 2
// (for writing); mode 1 (for reading) gives a stream whose Write fails.
// Opening a missing file without `create`, creating an existing file without
// `overwrite`, and a file that cannot be opened throw std::runtime_error; so
// does every Write that cannot be written in full (it reaches the disk before
// Write returns) and any Write after Close.
#pragma once

#include <modora/host/FileSystem.h>

namespace modora::app {

class HostFileSystem final : public host::IFileSystem {
 public:
  static constexpr int kForReading = 1;
  static constexpr int kForWriting = 2;

  bool FileExists(const QString& path) override;
  std::unique_ptr<host::ITextStream> OpenTextFile(const QString& path, int mode, bool create,
                                                  int format) override;
  std::unique_ptr<host::ITextStream> CreateTextFile(const QString& path, bool overwrite,
                                                    bool unicode) override;
};

}  // namespace modora::app
