// Comma-separated values (RFC 4180) for the commands' --csv output: one
// header line, then one line per row, each ended by CRLF. A field that holds
// a comma, a double quote or a line break is written in double quotes with
// its quotes doubled; any other field is written as it is, so that a script
// reading the output gets back exactly the texts the command shows.
#pragma once

#include <QString>
#include <QStringList>

namespace modora::app {

// One field: quoted when it holds a comma, a double quote or a line break, or
// when it is empty and `quoteEmpty` (so that an empty text stays apart from a
// null, which a caller writes as nothing).
QString CsvField(const QString& field, bool quoteEmpty = false);

// One line of CSV, CRLF included.
QString CsvLine(const QStringList& fields);

}  // namespace modora::app
