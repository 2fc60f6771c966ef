/*
 * Collects results into a JSON array as they arrive and writes one indented document only in
 * finish(). Nothing reaches the output until the run ends, and an error given earlier is added
 * beside the results.
 */
#include "app/cli/sql/SqlJsonWriter.h"

#include <QJsonDocument>

namespace modora::app {

QJsonValue SqlJsonWriter::Json(const ado::Value& value) {
  switch (value.type()) {
    case ado::Value::Type::Null:
      return QJsonValue::Null;
    case ado::Value::Type::Integer:
      return QJsonValue(static_cast<qint64>(value.toInt()));
    case ado::Value::Type::Real:
      return QJsonValue(value.toReal());
    case ado::Value::Type::Text:
    case ado::Value::Type::DateTime:
      break;
  }
  // Text and datetimes fall through to here, as does any type the switch does not name, and all of
  // them become strings in their stored form.
  return QJsonValue(StoredText(value));
}

void SqlJsonWriter::result(const ado::StatementResult& result) {
  if (result.hasRows) {
    QJsonArray rows;
    for (const std::vector<ado::Value>& row : result.rows) {
      QJsonArray cells;
      for (const ado::Value& v : row) cells.append(Json(v));
      rows.append(cells);
    }
    results_.append(
        QJsonObject{{QStringLiteral("columns"), QJsonArray::fromStringList(result.names)},
                    {QStringLiteral("rows"), rows}});
  } else if (result.affected >= 0) {
    results_.append(
        QJsonObject{{QStringLiteral("affected"), static_cast<qint64>(result.affected)}});
  }
}

// A second call would replace the first error; the writer is told of at most one.
void SqlJsonWriter::error(const ado::Error& e) {
  error_ = QJsonObject{{QStringLiteral("number"), static_cast<qint64>(e.number())},
                       {QStringLiteral("native"), e.nativeError()},
                       {QStringLiteral("message"), e.description()}};
}

void SqlJsonWriter::finish() {
  QJsonObject root{{QStringLiteral("results"), results_}};
  // An empty error_ means no error was given, so the key is left out.
  if (!error_.isEmpty()) root.insert(QStringLiteral("error"), error_);
  out_ << QJsonDocument(root).toJson(QJsonDocument::Indented);
  out_.flush();
}

}  // namespace modora::app
