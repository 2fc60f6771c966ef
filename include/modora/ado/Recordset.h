// A static row set: every row of a statement, read when it was opened.
//
// Fields are addressed by position (0-based) or by name, names matched without
// regard to case. The field names are known also when the statement returned no
// rows. A changeable row set (LockType::Optimistic) also lets the caller change
// fields of the current row and save it, or add a row; the changes go to the
// statement's single table on the connection that opened it.
#pragma once

#include <modora/ado/Error.h>
#include <modora/ado/Value.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace modora::ado {

class RowWriter;  // internal: applies saved rows for changeable row sets

enum class LockType { ReadOnly, Optimistic };

class Recordset {
 public:
  Recordset();  // closed
  Recordset(QStringList names, std::vector<std::vector<Value>> rows);
  ~Recordset();
  Recordset(Recordset&&) noexcept;
  Recordset& operator=(Recordset&&) noexcept;
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  bool isOpen() const { return open_; }
  void close();

  int recordCount() const;  // -1 when closed
  bool eof() const;         // true when closed, empty, or past the last row
  bool bof() const;         // true when closed, empty, or before the first row
  void moveFirst();
  void moveNext();          // error kNoCurrentRecord when already at EOF

  int fieldCount() const;
  const QStringList& fieldNames() const { return names_; }
  // -1 when there is no such field.
  int fieldIndex(const QString& name) const;

  // Fields of the current row. Errors: kNoCurrentRecord at BOF/EOF, kCommandError
  // for an unknown name or position out of range ("Item cannot be found ...").
  const Value& field(int index) const;
  const Value& field(const QString& name) const;

  // Changeable row sets only (kInvalidState otherwise).
  //
  // An added row is inserted with exactly the fields set on it since addNew:
  // a field set to null is written as NULL, a field never set is left to its
  // column's default. A changed row writes the fields whose values differ from
  // the row as it was read.
  void setField(const QString& name, const Value& v);
  void addNew();   // appends an empty row and makes it current
  void update();   // saves the current row (insert for an added row)

  // Internal: attached by the connection for changeable row sets.
  void setWriter(std::shared_ptr<RowWriter> writer);
  // For a layer above the connection that reports errors by numbers of its
  // own: an error of update() is passed through `translate` before it is thrown.
  using ErrorTranslator = std::function<Error(const Error&)>;
  void setErrorTranslator(ErrorTranslator translate) { translate_ = std::move(translate); }

 private:
  int indexOrThrow(const QString& name) const;
  void requireCurrent() const;

  bool open_ = false;
  QStringList names_;
  std::vector<std::vector<Value>> rows_;
  int pos_ = 0;
  std::shared_ptr<RowWriter> writer_;
  std::vector<std::vector<Value>> original_;  // as read, for changeable row sets
  std::vector<bool> added_;
  std::vector<std::vector<bool>> assigned_;  // of an added row: the fields set
  ErrorTranslator translate_;
};

}  // namespace modora::ado
