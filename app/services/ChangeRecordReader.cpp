/*
 * Parses a change record by wrapping it in a root element and walking it with QXmlStreamReader
 * token by token, tracking depth: 1 is the wrapper, 2 a row, 3 a column. Each column's text is
 * collected, normalised by Normalise and appended to the current Row. When a row closes, its three
 * key columns are checked and copied into accId, year and subId. The first token or value that
 * breaks the format returns a Problem at once, so a Result holds either every row or none.
 */
#include "app/services/ChangeRecordReader.h"

#include <modora/text/DateText.h>

#include <QXmlStreamReader>

namespace modora::app {
namespace {

// Added around the record in read; the length of its opening tag is also used to correct column
// positions on the first line.
const QString kWrapper = QStringLiteral("Modora_ChangeRecord");

ChangeRecordReader::Problem Refuse(const char* name, QStringList args = {}) {
  return {QStringLiteral("Modora.Host.") + QLatin1String(name), std::move(args)};
}

// The canonical spelling of a column name, or empty for a column not in the list.
QString CanonicalColumn(const QString& name) {
  // Returning the list's spelling lets later checks compare exactly: "IYEAR" comes back as
  // "iYear", so Normalise and the duplicate check see one name.
  for (const QString& c : ChangeRecordReader::Columns())
    if (c.compare(name, Qt::CaseInsensitive) == 0) return c;
  return {};
}

// The value of a column, normalised; nullopt refuses it. A null (empty text)
// is handled by the caller.
std::optional<QString> Normalise(const QString& column, const QString& text) {
  // Integers are trimmed and reprinted, so " 007" becomes "7"; only iYear is range-checked, 1 to
  // 9999.
  if (column == QLatin1String("iYear") || column == QLatin1String("iModiPeri")) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || (column == QLatin1String("iYear") && (n < 1 || n > 9999))) return std::nullopt;
    return QString::number(n);
  }
  if (column == QLatin1String("bIsDelete") || column == QLatin1String("bClosing")) {
    // Accepts 1, 0, true and false in any case, so "TRUE" gives "1"; any other text refuses the
    // value.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true")) return QStringLiteral("1");
    if (t == QLatin1String("0") || t == QLatin1String("false")) return QStringLiteral("0");
    return std::nullopt;
  }
  // Columns beginning with 'd' (dSubSysUsed, dSubOriDate) are parsed as dates and written back in
  // canonical form.
  if (column.startsWith(QLatin1Char('d'))) {
    const auto parts = text::ParseDateTime(text.trimmed());
    if (!parts) return std::nullopt;
    return text::CanonicalDateTime(*parts);
  }
  // Other columns keep their text exactly, untrimmed.
  return text;
}

}  // namespace

const QStringList& ChangeRecordReader::Columns() {
  static const QStringList kColumns{
      QStringLiteral("cAcc_Id"),     QStringLiteral("iYear"),       QStringLiteral("cSub_Id"),
      QStringLiteral("dSubSysUsed"), QStringLiteral("dSubOriDate"), QStringLiteral("cUser_Id"),
      QStringLiteral("iModiPeri"),   QStringLiteral("bIsDelete"),   QStringLiteral("bClosing")};
  return kColumns;
}

const QString& ChangeRecordReader::RowElement() {
  static const QString kRow = QStringLiteral("Ua_Account_sub");
  return kRow;
}

bool ChangeRecordReader::Row::names(const QString& column) const {
  for (const auto& c : columns)
    if (c.first == column) return true;
  return false;
}

std::optional<QString> ChangeRecordReader::Row::value(const QString& column) const {
  for (const auto& c : columns)
    if (c.first == column) return c.second;
  return std::nullopt;
}

ChangeRecordReader::Result ChangeRecordReader::read(const QString& record) {
  // The record has no root element of its own; the reader needs one.
  const QString open = QLatin1Char('<') + kWrapper + QLatin1Char('>');
  QXmlStreamReader xml(open + record + QStringLiteral("</") + kWrapper + QLatin1Char('>'));
  std::vector<Row> rows;
  Row row;
  QString column;  // the column element being read
  QString columnText;
  int depth = 0;
  const auto where = [&] {
    const qint64 line = xml.lineNumber();
    const qint64 col = line == 1 ? xml.columnNumber() - open.size() : xml.columnNumber();
    return QStringList{QString::number(line), QString::number(col < 1 ? 1 : col)};
  };

  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      // On an error atEnd() turns true, which ends the loop; the error is reported after it.
      case QXmlStreamReader::NoToken:
      case QXmlStreamReader::Invalid:
      case QXmlStreamReader::StartDocument:
      case QXmlStreamReader::EndDocument:
        break;
      case QXmlStreamReader::DTD:
        return Refuse("Record_Dtd");
      case QXmlStreamReader::EntityReference:
      case QXmlStreamReader::Comment:
      case QXmlStreamReader::ProcessingInstruction:
        return Refuse("Record_Markup", where());
      case QXmlStreamReader::StartElement: {
        ++depth;
        const QString name = xml.qualifiedName().toString();
        if (!xml.attributes().isEmpty() || !xml.namespaceDeclarations().isEmpty())
          return Refuse("Record_Attribute", {name});
        if (depth == 1) break;  // the wrapper
        if (depth == 2) {
          if (name.compare(RowElement(), Qt::CaseInsensitive) != 0)
            return Refuse("Record_Element", {name, RowElement()});
          row = Row{};
          break;
        }
        if (depth > 3) return Refuse("Record_Markup", where());
        column = CanonicalColumn(name);
        if (column.isEmpty()) return Refuse("Record_Column", {name});
        // Names are canonical here, so a second column that differs only in case counts as a
        // duplicate.
        if (row.names(column)) return Refuse("Record_Duplicate_Column", {column});
        columnText.clear();
        break;
      }
      case QXmlStreamReader::Characters:
        if (depth == 3) {
          // Text can arrive in several tokens, for example around a resolved entity, so it is
          // appended.
          columnText += xml.text();
        } else if (!xml.isWhitespace()) {
          return Refuse("Record_Markup", where());
        }
        break;
      case QXmlStreamReader::EndElement:
        if (depth == 3) {
          std::optional<QString> value;
          // No text means null: value stays nullopt and Normalise is not asked.
          if (!columnText.isEmpty()) {
            value = Normalise(column, columnText);
            if (!value) return Refuse("Record_Bad_Value", {column, columnText});
          }
          row.columns.emplace_back(column, value);
        } else if (depth == 2) {
          // value() gives nullopt for a null as for an unnamed column, so a key written as an
          // empty element is refused here too.
          for (const QString& key :
               {QStringLiteral("cAcc_Id"), QStringLiteral("iYear"), QStringLiteral("cSub_Id")})
            if (!row.value(key)) return Refuse("Record_Missing_Key", {key});
          row.accId = *row.value(QStringLiteral("cAcc_Id"));
          // iYear was already normalised to a decimal integer, so toInt cannot fail here.
          row.year = row.value(QStringLiteral("iYear"))->toInt();
          row.subId = *row.value(QStringLiteral("cSub_Id"));
          rows.push_back(std::move(row));
          row = Row{};
        }
        --depth;
        break;
    }
  }
  if (xml.hasError()) {
    QStringList args{xml.errorString()};
    args << where();
    return Refuse("Record_Not_Xml", args);
  }
  // Also reached when the record holds only whitespace.
  if (rows.empty()) return Refuse("Record_Empty");
  return rows;
}

}  // namespace modora::app
