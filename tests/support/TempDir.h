// A temporary folder for a test's store, removed with its contents afterwards.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace modora::test {

class TempDir {
 public:
  TempDir();
  const QString& path() const { return path_; }
  QString file(const QString& name) const { return path_ + QLatin1Char('/') + name; }

 private:
  QTemporaryDir dir_;
  QString path_;
};

}  // namespace modora::test
