// The dry-run mode of the host: services that would write show what they
// would write, on standard output, and write nothing.
#pragma once

#include <QFile>
#include <QIODevice>
#include <QString>
#include <cstdio>
#include <memory>

namespace modora::app {

class DryRun {
 public:
  // Off; prints to standard output when switched on.
  DryRun() : owned_(std::make_unique<QFile>()), out_(owned_.get()) {
    owned_->open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  // Prints to `out` (not owned; must outlive this object).
  explicit DryRun(QIODevice& out) : out_(&out) {}

  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

  // Writes `text` and a line break.
  void print(const QString& text) {
    out_->write((text + QLatin1Char('\n')).toUtf8());
    if (auto* f = qobject_cast<QFile*>(out_)) f->flush();
  }

 private:
  bool enabled_ = false;
  std::unique_ptr<QFile> owned_;
  QIODevice* out_;
};

}  // namespace modora::app
