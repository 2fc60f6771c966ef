/*
 * Reads T-SQL script files of the source tree and splits a script into batches at lines that hold
 * only GO, keeping each batch's lines with their newlines.
 */
#include "support/SqlScript.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace modora::test {

QString ReadSourceFile(const QString& relativePath) {
  QFile f(QStringLiteral(MODORA_SOURCE_DIR) + QLatin1Char('/') + relativePath);
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + f.fileName().toStdString());
  return QString::fromUtf8(f.readAll());
}

QStringList SplitBatches(const QString& script) {
  static const QRegularExpression kGo(QStringLiteral("^\\s*GO\\s*$"),
                                      QRegularExpression::CaseInsensitiveOption);
  QStringList batches;
  QString current;
  // Batches of blanks only are dropped, so "GO\nGO" or a trailing GO yields no empty batch.
  const auto flush = [&] {
    if (!current.trimmed().isEmpty()) batches << current;
    current.clear();
  };
  // CRLF lines keep their '\r' after the split; the \s* in kGo still lets "GO\r" count as a
  // separator.
  for (const QString& line : script.split(QLatin1Char('\n'))) {
    if (kGo.match(line).hasMatch()) {
      flush();
    } else {
      current += line;
      current += QLatin1Char('\n');
    }
  }
  flush();
  return batches;
}

}  // namespace modora::test
