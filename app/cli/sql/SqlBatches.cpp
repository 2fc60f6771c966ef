/*
 * Splits a script into GO-separated batches line by line, remembering for each batch the script
 * line of its first non-blank line.
 */
#include "app/cli/sql/SqlBatches.h"

#include <QStringList>

namespace modora::app {
namespace {

bool IsGo(const QString& line) {
  return line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::vector<SqlBatch> SplitBatches(const QString& script) {
  std::vector<SqlBatch> batches;
  QStringList lines;
  int first = 0;  // 0 until the batch has a non-blank line
  // flush drops trailing blank lines and keeps a batch only if it got a non-blank line, so
  // "GO\nGO" flushes twice and gives no batch.
  const auto flush = [&] {
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    if (first > 0) batches.push_back({lines.join(QLatin1Char('\n')), first});
    lines.clear();
    first = 0;
  };
  const QStringList all = script.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < all.size(); ++i) {
    QString line = all[i];
    // Stripping the CR of a CRLF ending lets "GO\r" still count as GO.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (IsGo(line)) {
      flush();
      continue;
    }
    if (first == 0 && line.trimmed().isEmpty()) continue;  // leading blank lines
    // Script lines count from 1, so a batch starting at index 2 gets firstLine 3.
    if (first == 0) first = static_cast<int>(i) + 1;
    lines << line;
  }
  flush();
  return batches;
}

}  // namespace modora::app
