// The stores the benchmarks run on: generated once from fixed options into
// the data folder (a pristine copy that is never written), and copied into a
// work folder before each run that writes.
#pragma once

#include <modora/store/StoreGenerator.h>

#include <QString>

namespace modora::bench {

// A generated store kept under `root`, named by what it is for.
class PristineStore {
 public:
  PristineStore(QString root, QString name, store::GeneratorOptions options);

  // The pristine folder, generated on first use (and kept for later runs).
  const QString& dir();
  // A fresh copy of the pristine store in `<root>/work/<name>`, replacing
  // what a previous run left there. Returns the copy's folder.
  QString freshCopy();

  const store::GeneratorOptions& options() const { return options_; }
  const QString& name() const { return name_; }

 private:
  QString root_;
  QString name_;
  store::GeneratorOptions options_;
  QString dir_;
  bool ready_ = false;
};

// Copies every file of `from` into `to` (created or emptied first).
void CopyFolder(const QString& from, const QString& to);

}  // namespace modora::bench
