/*
 * Reads the text of a SQL script in either dialect into a ScriptSchema of tables, indexes and
 * procedure names. ScanScript first blanks comments and the insides of string literals while
 * keeping every position and newline. Regular expressions therefore run on the blanked code yet
 * still point into the original script, from which literal text is taken. Table bodies are cut out
 * by parenthesis depth, split at top-level commas, and turned into normalised column lines plus a
 * primary key. CodeOnly and StringLiterals pass the same scan on to callers.
 */
#include "store/ScriptSchema.h"

#include <QRegularExpression>
#include <vector>

namespace modora::test {
namespace {

struct Literal {
  qsizetype begin = 0;  // position of the opening quote (or of its N prefix)
  qsizetype end = 0;    // one past the closing quote
};

struct Scan {
  QString code;  // the script, comments and literal contents blanked
  std::vector<Literal> literals;
};

// '@' counts as a word character, so an N that ends a name such as @N is not taken for a literal's
// N prefix.
bool IsWordChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@');
}

// One pass over the script: line comments (--), block comments (/* */) and
// string literals ('...', with '' for a quote inside).
Scan ScanScript(const QString& s) {
  // code starts as a copy of the script and is blanked in place, so it always keeps the script's
  // length.
  Scan out{s, {}};
  const qsizetype n = s.size();
  // Newlines are kept, so anything working line by line on the blanked code still sees the
  // script's lines.
  const auto blank = [&](qsizetype from, qsizetype to) {
    for (qsizetype k = from; k < to && k < n; ++k)
      if (out.code[k] != QLatin1Char('\n')) out.code[k] = QLatin1Char(' ');
  };
  qsizetype i = 0;
  while (i < n) {
    // Comments and literals are found in one left-to-right pass. A -- inside a literal, or a quote
    // inside a comment, is swallowed by whichever began first.
    if (s.mid(i, 2) == QLatin1String("--")) {
      qsizetype j = s.indexOf(QLatin1Char('\n'), i);
      if (j < 0) j = n;
      blank(i, j);
      i = j;
    } else if (s.mid(i, 2) == QLatin1String("/*")) {
      // An unclosed block comment runs to the end of the script.
      qsizetype j = s.indexOf(QLatin1String("*/"), i + 2);
      j = j < 0 ? n : j + 2;
      blank(i, j);
      i = j;
    } else if (s[i] == QLatin1Char('\'')) {
      qsizetype j = i + 1;
      // A doubled quote belongs to the literal and is stepped over two characters at a time, and
      // the loop stops at a lone quote. For 'it''s' the pair at 3 and 4 is skipped and the stop is
      // at 6, giving a literal from 0 to 7.
      while (j < n && !(s[j] == QLatin1Char('\'') && (j + 1 >= n || s[j + 1] != QLatin1Char('\''))))
        j += s[j] == QLatin1Char('\'') ? 2 : 1;
      // Without a closing quote j reaches n, and close is held at the last character.
      const qsizetype close = std::min(j, n - 1);
      // An N or n right before the quote widens the literal to include it, unless that letter ends
      // a longer word.
      const bool prefixed =
          i > 0 && s[i - 1].toUpper() == QLatin1Char('N') && (i < 2 || !IsWordChar(s[i - 2]));
      out.literals.push_back({prefixed ? i - 1 : i, close + 1});
      // Only the contents are blanked, so the quotes themselves stay in the code.
      blank(i + 1, close);
      i = close + 1;
    } else {
      ++i;
    }
  }
  return out;
}

// The text between the parenthesis at `open` and its partner.
QString Parenthesised(const QString& code, qsizetype open) {
  // open must point at a '('. Depth counting skips nested pairs, and an unbalanced body returns
  // everything after open.
  int depth = 0;
  for (qsizetype k = open; k < code.size(); ++k) {
    if (code[k] == QLatin1Char('(')) ++depth;
    if (code[k] == QLatin1Char(')') && --depth == 0) return code.mid(open + 1, k - open - 1);
  }
  return code.mid(open + 1);
}

// Splits only at depth zero, so "nvarchar(3)" and "PRIMARY KEY (a,b)" each stay one item. A blank
// trailing item is dropped.
QStringList SplitTopLevel(const QString& body) {
  QStringList items;
  int depth = 0;
  QString current;
  for (const QChar c : body) {
    if (c == QLatin1Char('(')) ++depth;
    if (c == QLatin1Char(')')) --depth;
    if (c == QLatin1Char(',') && depth == 0) {
      items << current.trimmed();
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.trimmed().isEmpty()) items << current.trimmed();
  return items;
}

QStringList ColumnNames(const QString& list) {
  QStringList names;
  for (const QString& c : list.split(QLatin1Char(','))) names << c.trimmed().toLower();
  return names;
}

// primary is left out of text(), because keys are compared through the table's primaryKey list
// instead.
struct Column {
  QString name;  // lower case
  QString type;  // lower case, blanks removed, integer read as int
  bool notNull = false;
  bool primary = false;
  bool identity = false;
  QString defaultValue;

  // Produces the line compared between dialects, e.g. "iid int NOT NULL IDENTITY" or "bisdelete
  // bit DEFAULT 0".
  QString text() const {
    return name + QLatin1Char(' ') + type + (notNull ? QStringLiteral(" NOT NULL") : QString()) +
           (defaultValue.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + defaultValue) +
           (identity ? QStringLiteral(" IDENTITY") : QString());
  }
};

// One column definition, e.g. "iYear int NOT NULL" or
// "AutoID integer PRIMARY KEY AUTOINCREMENT".
Column ReadColumn(const QString& item) {
  // Captures the name, then the type with an optional parenthesised size, then everything after
  // it.
  static const QRegularExpression kDef(QStringLiteral("^(\\w+)\\s+(\\w+(?:\\s*\\([^)]*\\))?)(.*)$"),
                                       QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression kDefault(QStringLiteral("\\bDEFAULT\\s+(\\S+)"));
  const QRegularExpressionMatch m = kDef.match(item);
  Column c;
  // An item that is not a name followed by a type keeps its whole text behind a "?", so the
  // mismatch shows in the comparison.
  if (!m.hasMatch()) {
    c.name = QStringLiteral("?") + item;  // shows in the comparison as it is
    return c;
  }
  c.name = m.captured(1).toLower();
  // Blanks inside the type are removed, so "nvarchar (3)" reads as "nvarchar(3)". SQLite's integer
  // is read as int.
  c.type = m.captured(2).toLower().remove(QLatin1Char(' '));
  if (c.type == QLatin1String("integer")) c.type = QStringLiteral("int");
  const QString rest = m.captured(3).toUpper();
  c.primary = rest.contains(QLatin1String("PRIMARY KEY"));
  // A primary key column counts as NOT NULL, and AUTOINCREMENT counts as IDENTITY, so both
  // dialects produce the same line.
  c.notNull = c.primary || rest.contains(QLatin1String("NOT NULL"));
  c.identity =
      rest.contains(QLatin1String("IDENTITY")) || rest.contains(QLatin1String("AUTOINCREMENT"));
  // The default is the first word after DEFAULT, upper-cased like the rest of the definition.
  if (const auto d = kDefault.match(rest); d.hasMatch()) c.defaultValue = d.captured(1);
  return c;
}

ScriptSchema::Table ReadTable(const QString& body) {
  static const QRegularExpression kKey(
      QStringLiteral("^PRIMARY\\s+KEY\\s*\\((.*)\\)$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  std::vector<Column> columns;
  QStringList tableKey;
  for (const QString& item : SplitTopLevel(body)) {
    // A table-level PRIMARY KEY (...) item gives the key, and every other item is read as a
    // column.
    if (const auto k = kKey.match(item); k.hasMatch())
      tableKey = ColumnNames(k.captured(1));
    else
      columns.push_back(ReadColumn(item));
  }
  ScriptSchema::Table t;
  for (Column& c : columns) {
    // Columns named in a table-level key are marked NOT NULL.
    if (tableKey.contains(c.name)) c.notNull = true;
    if (c.primary) t.primaryKey << c.name;
    t.columns << c.text();
  }
  // A table-level key replaces the list gathered from column-level flags, e.g. ua_period's
  // cacc_id, iyear, iid.
  if (!tableKey.isEmpty()) t.primaryKey = tableKey;
  return t;
}

}  // namespace

QString CodeOnly(const QString& script) { return ScanScript(script).code; }

QStringList StringLiterals(const QString& script) {
  QStringList out;
  // Each literal is returned as written, with its quotes and any N prefix.
  for (const Literal& l : ScanScript(script).literals) out << script.mid(l.begin, l.end - l.begin);
  return out;
}

ScriptSchema ReadScriptSchema(const QString& script) {
  const Scan scan = ScanScript(script);
  const QString& code = scan.code;
  ScriptSchema schema;
  const auto ci = QRegularExpression::CaseInsensitiveOption;

  static const QRegularExpression kTable(QStringLiteral("\\bCREATE\\s+TABLE\\s+(\\w+)\\s*\\("), ci);
  for (auto it = kTable.globalMatch(code); it.hasNext();) {
    const auto m = it.next();
    // capturedEnd()-1 is the opening parenthesis the pattern ended on. Names are lower-cased, and
    // a table created twice keeps its last body.
    schema.tables[m.captured(1).toLower()] = ReadTable(Parenthesised(code, m.capturedEnd() - 1));
  }
  static const QRegularExpression kIndex(
      QStringLiteral("\\bCREATE\\s+(UNIQUE\\s+)?(?:(?:NON)?CLUSTERED\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+"
                     "(\\w+)\\s*\\(([^)]*)\\)"),
      ci);
  for (auto it = kIndex.globalMatch(code); it.hasNext();) {
    const auto m = it.next();
    // The value is "unique " for a UNIQUE index, then table(columns) in lower case, e.g.
    // "ua_account_sub(cacc_id,iyear,csub_id)". CLUSTERED and NONCLUSTERED are dropped.
    schema.indexes[m.captured(2).toLower()] =
        (m.captured(1).isEmpty() ? QString() : QStringLiteral("unique ")) +
        m.captured(3).toLower() + QLatin1Char('(') +
        ColumnNames(m.captured(4)).join(QLatin1Char(',')) + QLatin1Char(')');
  }
  static const QRegularExpression kProcedure(
      QStringLiteral("\\bCREATE\\s+PROC(?:EDURE)?\\s+(?:dbo\\.)?(\\w+)"), ci);
  // Procedure names keep their case, and a dbo. prefix is left out.
  for (auto it = kProcedure.globalMatch(code); it.hasNext();)
    schema.procedures << it.next().captured(1);
  static const QRegularExpression kListed(
      QStringLiteral("\\bINSERT\\s+INTO\\s+ModoraProcedures\\b[^;]*"), ci);
  // Procedures can also be listed as rows inserted into ModoraProcedures. Each such statement runs
  // to the next semicolon of the blanked code, so a semicolon inside a literal does not end it.
  for (auto it = kListed.globalMatch(code); it.hasNext();) {
    const auto m = it.next();
    // Every literal lying wholly inside the statement is added as a name, minus its first and last
    // character.
    for (const Literal& l : scan.literals)
      if (l.begin >= m.capturedStart() && l.end <= m.capturedEnd())
        schema.procedures << script.mid(l.begin + 1, l.end - l.begin - 2);
  }
  return schema;
}

}  // namespace modora::test
