// T-SQL scripts of the source tree as the tests read them: the file's text,
// and its batches as sqlcmd sends them (split at lines holding only GO).
#pragma once

#include <QString>
#include <QStringList>

namespace modora::test {

// The UTF-8 text of a file of the source tree, e.g. "schema/mssql/system.sql".
// Throws std::runtime_error when it cannot be read.
QString ReadSourceFile(const QString& relativePath);

// The batches of a script in order: the text between lines that hold only
// "GO" (any case, blanks around it allowed), without those lines. Batches that
// hold nothing but blanks are left out; comments stay in their batch.
QStringList SplitBatches(const QString& script);

}  // namespace modora::test
