// The database files of a store being built, removed again unless the build
// completes.
//
// The constructor makes the folder when missing, refuses a folder that already
// holds klsystem.db or any of the named databases (a store is never
// overwritten or mixed into another), and creates each database from the
// embedded schema. Should anything fail before keep() is called — in the
// constructor or while the caller fills the databases — the destructor removes
// every file this object created, and nothing else.
#pragma once

#include <modora/ado/EmbeddedStore.h>

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace modora::store {

class NewStoreFiles {
 public:
  // `databases`: name and kind of each database to create, klsystem among them.
  // Throws ado::Error.
  NewStoreFiles(const QString& dir, const std::vector<std::pair<QString, ado::EmbeddedStore::Kind>>& databases);
  ~NewStoreFiles();
  NewStoreFiles(const NewStoreFiles&) = delete;
  NewStoreFiles& operator=(const NewStoreFiles&) = delete;

  // The store is complete: leave the files.
  void keep() { kept_ = true; }

 private:
  void removeCreated();

  QString dir_;
  QStringList created_;
  bool kept_ = false;
};

}  // namespace modora::store
