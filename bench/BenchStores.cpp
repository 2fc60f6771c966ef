/*
 * Generates benchmark stores once and hands out writable copies of them. A store's folder is named
 * after its purpose and a hash of its generator options, so other options lead to another folder.
 * dir() builds into a ".building" sibling, writes a ".complete" marker there and renames the
 * folder into place. An unfinished build therefore never carries the marker and is rebuilt on the
 * next use. freshCopy copies the pristine files into a work folder that each copy replaces.
 */
#include "BenchStores.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace modora::bench {
namespace {

// The options as text: a store generated with other options gets another folder.
QString Fingerprint(const store::GeneratorOptions& o) {
  // Every option is joined with '/' in a fixed order; changing, adding or reordering a field
  // changes the fingerprint, and stores made under the old one are no longer found.
  const QString text = QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8/%9")
                           .arg(o.seed)
                           .arg(o.accountSets)
                           .arg(o.databaseAccountSets)
                           .arg(o.firstYear)
                           .arg(o.years)
                           .arg(o.subsystems)
                           .arg(o.startedSubsystems)
                           .arg(o.warehouses)
                           .arg(o.items) +
                       QStringLiteral("/%1/%2/%3/%4/%5/%6")
                           .arg(o.documentLines)
                           .arg(o.documentMonths)
                           .arg(o.linesPerDocument)
                           .arg(o.inventoryClosedMonths)
                           .arg(o.fractionalQuantities)
                           .arg(o.dataVersion);
  // The folder suffix is the first 12 hex characters of the SHA-1 of that text.
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

}  // namespace

PristineStore::PristineStore(QString root, QString name, store::GeneratorOptions options)
    : root_(std::move(root)), name_(std::move(name)), options_(std::move(options)) {
  // The path is fixed here; ready_ then spares dir() from checking the disk again.
  dir_ = root_ + QStringLiteral("/stores/") + name_ + QLatin1Char('-') + Fingerprint(options_);
}

const QString& PristineStore::dir() {
  if (ready_) return dir_;
  // The marker, not the folder, decides whether a store is complete.
  const QString done = dir_ + QStringLiteral("/.complete");
  if (!QFileInfo::exists(done)) {
    // Clears any unmarked leftover in the final place and any stale build before generating again.
    QDir(dir_).removeRecursively();
    const QString building = dir_ + QStringLiteral(".building");
    QDir(building).removeRecursively();
    store::GenerateStore(building, options_);
    // Opening the file for writing creates the empty marker inside the build folder, so the rename
    // carries it along.
    QFile marker(building + QStringLiteral("/.complete"));
    if (!marker.open(QIODevice::WriteOnly) || !QDir().rename(building, dir_))
      throw std::runtime_error("cannot keep the generated store in " + dir_.toStdString());
  }
  ready_ = true;
  return dir_;
}

QString PristineStore::freshCopy() {
  // One work folder per store name: each call replaces the copy made by the previous one.
  const QString to = root_ + QStringLiteral("/work/") + name_;
  CopyFolder(dir(), to);
  // The copy's own write-back is not the measured work's: let it finish
  // before a benchmark times syncs of its own.
  ::sync();
  return to;
}

void CopyFolder(const QString& from, const QString& to) {
  QDir target(to);
  if (target.exists()) target.removeRecursively();
  // The target is removed and created again, so it holds only what this copy puts in it.
  if (!QDir().mkpath(to)) throw std::runtime_error("cannot create " + to.toStdString());
  const QStringList files = QDir(from).entryList(QDir::Files);
  for (const QString& f : files) {
    // Names starting with '.' are skipped, so the ".complete" marker stays out of the work copy;
    // only top-level files are copied, not subfolders.
    if (f.startsWith(QLatin1Char('.'))) continue;
    if (!QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f))
      throw std::runtime_error("cannot copy " + f.toStdString());
  }
}

}  // namespace modora::bench
