// Quoting of values spliced into SQL text.
//
// Every value that goes between single quotes in a statement passes SqlEscape,
// which doubles each single quote. An ordinary code or date comes out unchanged;
// a hostile one cannot end the literal early.
#pragma once

#include <QString>

namespace modora::text {

QString SqlEscape(const QString& value);

// The value as a complete literal: a single quote, SqlEscape(value), a single quote.
QString SqlLiteral(const QString& value);
// The same as a Unicode literal (N'...'): SQL Server reads a plain '...' in the
// database's code page, which turns text outside it (Chinese on a Latin
// collation) into '?'. Use it for every value that may carry such text.
QString SqlNLiteral(const QString& value);

// `value` cut to at most `width` UTF-16 units, the way SQL Server counts an
// nvarchar(width) column, never inside a surrogate pair. For informational
// values (a workstation name) that must fit a column on every store alike.
QString FitColumn(const QString& value, qsizetype width);

// A name (database, column) spliced into SQL: unchanged when it is a plain
// identifier (letters, digits, '_', not starting with a digit), otherwise
// enclosed in [ ] with ']' doubled, so it stays one name.
QString SqlIdent(const QString& name);

}  // namespace modora::text
