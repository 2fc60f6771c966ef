/*
 * Measures how many terminal columns a text takes and aligns rows of cells into columns by that
 * measure.
 */
#include "app/terminal/TerminalText.h"

#include <algorithm>

namespace modora::app {
namespace {

// Code points in the listed ranges count as two columns; every other code point, controls and
// combining marks included, counts as one.
bool Wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

int DisplayWidth(const QString& text) {
  int width = 0;
  // Working on UCS-4 makes a surrogate pair count once; "ab中" gives 1 + 1 + 2 = 4.
  for (const char32_t c : text.toUcs4()) width += Wide(c) ? 2 : 1;
  return width;
}

// Rows may have different numbers of cells; each column's width is the widest cell any row has at
// that index.
QString FormatColumns(const std::vector<QStringList>& rows) {
  std::vector<int> widths;
  for (const QStringList& r : rows)
    for (qsizetype i = 0; i < r.size(); ++i) {
      if (widths.size() <= static_cast<size_t>(i)) widths.push_back(0);
      widths[static_cast<size_t>(i)] = std::max(widths[static_cast<size_t>(i)], DisplayWidth(r[i]));
    }
  QString out;
  for (const QStringList& r : rows) {
    QString line;
    for (qsizetype i = 0; i < r.size(); ++i) {
      line += r[i];
      // No padding follows the last cell; with a column width of 4, the cell "ab" gets 4 - 2 + 2 =
      // 4 spaces.
      if (i + 1 < r.size()) line += QString(widths[static_cast<size_t>(i)] - DisplayWidth(r[i]) + 2, QLatin1Char(' '));
    }
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    out += line + QLatin1Char('\n');
  }
  return out;
}

}  // namespace modora::app
