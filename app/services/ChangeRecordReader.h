// Reads the change record that the console hands to AddInDiffDB: a sequence of
// <Ua_Account_sub> elements, each with one child element per column
// (<cAcc_Id>001</cAcc_Id><iYear>9999</iYear>...), without a root element.
//
// The reader is strict. The record is XML with elements and text only: no
// document type, no entities beyond the five standard ones and character
// references, no attributes or namespaces, no comments or processing
// instructions, no text between the rows. Only Ua_Account_sub rows and only
// the columns of kColumns are accepted (names matched without regard to case,
// as the database matches them), each at most once per row. Every row names
// its key: cAcc_Id, iYear and cSub_Id, none empty.
//
// Values come back ready to be quoted: text as written (entities resolved);
// iYear and iModiPeri as decimal integers; bIsDelete and bClosing as 0 or 1;
// dates as canonical datetimes, a "YYYY-MM" period standing for the first day
// of its month. An empty element is a null. Anything else is refused with a
// Problem: a "Modora.Host." message key and its arguments.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace modora::app {

class ChangeRecordReader {
 public:
  // The columns of Ua_Account_sub a record may name, as the table spells them.
  static const QStringList& Columns();
  static const QString& RowElement();  // "Ua_Account_sub"

  struct Row {
    QString accId;
    int year = 0;
    QString subId;
    // Every column the element names, keys included, in the element's order;
    // nullopt for an empty element.
    std::vector<std::pair<QString, std::optional<QString>>> columns;

    bool names(const QString& column) const;
    std::optional<QString> value(const QString& column) const;  // nullopt when null or not named
  };

  struct Problem {
    QString key;
    QStringList args;
  };

  using Result = std::variant<std::vector<Row>, Problem>;

  static Result read(const QString& record);
};

}  // namespace modora::app
