/*
 * Keeps a whole result in memory as rows of values with a current-row cursor, and can record edits
 * for a RowWriter to save. setWriter must come before setField, addNew or update: it snapshots
 * rows_ into original_ and sizes added_ and assigned_ to match. update hands the writer either an
 * existing row with its snapshot or, for a row from addNew, only the fields set since then; on
 * success it makes the snapshot match the row.
 */
#include <modora/ado/Recordset.h>

#include <modora/ado/Error.h>

#include "ado/Driver.h"

namespace modora::ado {
namespace {

[[noreturn]] void Closed() {
  throw Error(Error::kInvalidState, QStringLiteral("Operation is not allowed when the object is closed."));
}

}  // namespace

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

Recordset::Recordset(QStringList names, std::vector<std::vector<Value>> rows)
    : open_(true), names_(std::move(names)), rows_(std::move(rows)) {}

void Recordset::close() {
  open_ = false;
  rows_.clear();
  original_.clear();
  added_.clear();
  assigned_.clear();
  writer_.reset();
  pos_ = 0;
}

int Recordset::recordCount() const { return open_ ? static_cast<int>(rows_.size()) : -1; }
// On an empty row set pos_ 0 is already at the end, so eof and bof are both true.
bool Recordset::eof() const { return !open_ || pos_ >= static_cast<int>(rows_.size()); }
bool Recordset::bof() const { return !open_ || rows_.empty() || pos_ < 0; }

void Recordset::moveFirst() {
  if (!open_) Closed();
  pos_ = 0;
}

// Moving past the last row leaves pos_ equal to the row count; a further move throws.
void Recordset::moveNext() {
  if (!open_) Closed();
  if (eof()) throw Error(Error::kNoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
  ++pos_;
}

int Recordset::fieldCount() const { return open_ ? static_cast<int>(names_.size()) : 0; }

// Names compare case-insensitively, and the first match wins when two columns share a name.
int Recordset::fieldIndex(const QString& name) const {
  for (qsizetype i = 0; i < names_.size(); ++i)
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

int Recordset::indexOrThrow(const QString& name) const {
  const int i = fieldIndex(name);
  if (i < 0)
    throw Error(Error::kCommandError, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1.").arg(name));
  return i;
}

void Recordset::requireCurrent() const {
  if (!open_) Closed();
  if (eof() || bof()) throw Error(Error::kNoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
}

const Value& Recordset::field(int index) const {
  requireCurrent();
  if (index < 0 || index >= static_cast<int>(names_.size()))
    throw Error(Error::kCommandError, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1.").arg(index));
  return rows_[static_cast<size_t>(pos_)][static_cast<size_t>(index)];
}

const Value& Recordset::field(const QString& name) const { return field(indexOrThrow(name)); }

// Calling this again drops pending added or assigned state and takes a fresh snapshot of the
// current rows.
void Recordset::setWriter(std::shared_ptr<RowWriter> writer) {
  writer_ = std::move(writer);
  original_ = rows_;
  added_.assign(rows_.size(), false);
  assigned_.assign(rows_.size(), {});
}

void Recordset::setField(const QString& name, const Value& v) {
  if (!writer_) throw Error(Error::kInvalidState, QStringLiteral("The row set cannot be changed: it was opened read-only."));
  const int i = indexOrThrow(name);
  requireCurrent();
  const size_t p = static_cast<size_t>(pos_);
  rows_[p][static_cast<size_t>(i)] = v;
  // For an existing row the writer finds changed fields by comparing with original_, so only added
  // rows track which fields were assigned.
  if (added_[p]) assigned_[p][static_cast<size_t>(i)] = true;
}

void Recordset::addNew() {
  if (!writer_) throw Error(Error::kInvalidState, QStringLiteral("The row set cannot be changed: it was opened read-only."));
  // A new row of default values, one per column, gets an equal snapshot row, and the cursor then
  // moves onto it.
  rows_.emplace_back(static_cast<size_t>(names_.size()));
  original_.emplace_back(static_cast<size_t>(names_.size()));
  added_.push_back(true);
  assigned_.emplace_back(static_cast<size_t>(names_.size()), false);
  pos_ = static_cast<int>(rows_.size()) - 1;
}

void Recordset::update() {
  if (!writer_) throw Error(Error::kInvalidState, QStringLiteral("The row set cannot be changed: it was opened read-only."));
  requireCurrent();
  const size_t p = static_cast<size_t>(pos_);
  try {
    if (added_[p]) {
      // An added row is written with the fields set since addNew only.
      QStringList names;
      std::vector<Value> values;
      for (size_t i = 0; i < assigned_[p].size(); ++i) {
        if (!assigned_[p][i]) continue;
        names << names_[static_cast<qsizetype>(i)];
        values.push_back(rows_[p][i]);
      }
      // Unset columns are left out so the writer inserts only what was given; with nothing set,
      // names is empty.
      writer_->save(pos_, names, nullptr, values);
    } else {
      writer_->save(pos_, names_, &original_[p], rows_[p]);
    }
  } catch (const Error& e) {
    // When a translator is set, the writer's error is replaced by the one it returns. Either way
    // the edit state below stays as it was, so update can be tried again.
    if (translate_) throw translate_(e);
    throw;
  }
  original_[p] = rows_[p];
  added_[p] = false;
  assigned_[p].clear();
}

}  // namespace modora::ado
