/*
 * Reads connection text as key=value pairs separated by semicolons, and writes the text that
 * selects the embedded store. parse() keeps pairs in the order written, duplicates included.
 * value() returns the first pair whose key matches without regard to case, and isEmbedded() uses
 * it for Provider. Text that parse() cannot read throws a connection-failure Error naming what was
 * wrong.
 */
#include <modora/ado/ConnectionText.h>

#include <modora/ado/Error.h>

namespace modora::ado {
namespace {

[[noreturn]] void Bad(const QString& why) {
  throw Error(Error::kConnectionFailure, QStringLiteral("The connection text cannot be read: %1.").arg(why));
}

}  // namespace

ConnectionText ConnectionText::parse(const QString& text) {
  ConnectionText out;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    while (i < n && (text[i].isSpace() || text[i] == QLatin1Char(';'))) ++i;
    if (i >= n) break;
    const qsizetype eq = text.indexOf(QLatin1Char('='), i);
    const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
    // A segment that reaches ';' before any '=' has no value: 'Trusted;A=1' fails, naming
    // 'Trusted'.
    if (eq < 0 || (semi >= 0 && semi < eq)) Bad(QStringLiteral("'%1' has no value").arg(text.mid(i, (semi < 0 ? n : semi) - i).trimmed()));
    const QString key = text.mid(i, eq - i).trimmed();
    if (key.isEmpty()) Bad(QStringLiteral("a value without a key"));
    i = eq + 1;
    while (i < n && text[i] == QLatin1Char(' ')) ++i;
    QString value;
    // A value opened by " or ' runs to the same quote, and a doubled quote inside stands for one,
    // so 'It''s' reads as It's.
    if (i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
      const QChar q = text[i++];
      bool closed = false;
      while (i < n) {
        if (text[i] == q) {
          if (i + 1 < n && text[i + 1] == q) {
            value += q;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      if (!closed) Bad(QStringLiteral("the value of '%1' has no closing quote").arg(key));
      while (i < n && text[i] == QLatin1Char(' ')) ++i;
      // After the closing quote only spaces may come before the next ';' or the end of the text.
      if (i < n && text[i] != QLatin1Char(';')) Bad(QStringLiteral("text after the quoted value of '%1'").arg(key));
    } else {
      const qsizetype end = text.indexOf(QLatin1Char(';'), i);
      value = text.mid(i, (end < 0 ? n : end) - i).trimmed();
      i = end < 0 ? n : end;
    }
    out.pairs_.emplace_back(key, value);
  }
  // Text made only of spaces and semicolons yields no pairs and is rejected.
  if (out.pairs_.empty()) Bad(QStringLiteral("it is empty"));
  return out;
}

std::optional<QString> ConnectionText::value(const QString& key) const {
  for (const auto& [k, v] : pairs_)
    if (k.compare(key, Qt::CaseInsensitive) == 0) return v;
  return std::nullopt;
}

bool ConnectionText::isEmbedded() const {
  const auto p = value(QStringLiteral("Provider"));
  return p && p->compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
}

QString ConnectionText::embedded(const QString& dir, const QString& catalog) {
  // A value parse() would cut at ';', trim, or read as quoted is written in quotes.
  const auto quoted = [](QString v) {
    // A catalog ' x' has an outer space, so it becomes " x"; a folder a"b becomes "a""b", which
    // parse() reads back as a"b.
    if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('"')) || v.contains(QLatin1Char('\'')) ||
        v != v.trimmed())
      v = QLatin1Char('"') + v.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return v;
  };
  return QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=%2").arg(quoted(dir), quoted(catalog));
}

}  // namespace modora::ado
