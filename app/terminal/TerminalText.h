// Text laid out for a terminal, where Chinese characters take two columns.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace modora::app {

// Columns a text takes on a terminal.
int DisplayWidth(const QString& text);
// Rows of cells aligned in columns (two blanks apart), one line each.
QString FormatColumns(const std::vector<QStringList>& rows);

}  // namespace modora::app
