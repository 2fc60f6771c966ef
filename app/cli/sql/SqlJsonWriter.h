// The results of `modora sql` as one JSON document, written by finish():
//   {"results": [{"columns": [...], "rows": [[...], ...]} | {"affected": N}, ...],
//    "error": {"number": ADO, "native": N, "message": TEXT}}
// "error" is there only when a statement (or the opening of the store) failed;
// the results before it are kept. Integers and reals are JSON numbers, null is
// null, text and datetimes (as the store keeps them) are strings.
#pragma once

#include "app/cli/sql/SqlResultWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace modora::app {

class SqlJsonWriter final : public SqlResultWriter {
 public:
  explicit SqlJsonWriter(QTextStream& out) : out_(out) {}

  void result(const ado::StatementResult& result) override;
  void error(const ado::Error& e) override;
  void finish() override;

  static QJsonValue Json(const ado::Value& value);

 private:
  QTextStream& out_;
  QJsonArray results_;
  QJsonObject error_;  // empty when no error occurred
};

}  // namespace modora::app
