/*
 * Turns T-SQL text into tokens and cuts token lists into statements. Tokenize drops no character:
 * whitespace and comments become Space tokens, so Join over a whole range gives back the source
 * text exactly. Words keep an upper-cased value, and strings and quoted names keep their unescaped
 * contents. SplitStatements cuts at top-level semicolons and also at statement keywords, so
 * batches without semicolons still split, except where a SELECT continues an INSERT or a set
 * operator.
 */
#include "ado/TsqlLexer.h"

#include <modora/ado/Error.h>

namespace modora::ado::tsql {
namespace {

// Because '#' starts a word, a name like #t lexes as one Word token.
bool IsWordStart(QChar c) {
  return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('#');
}
bool IsWordPart(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') ||
         c == QLatin1Char('$');
}

[[noreturn]] void Fail(const QString& what) {
  throw Error(Error::kCommandError, what);
}

// Only Word tokens count, and their values are already upper-cased, so "select" matches but a
// quoted [SELECT] never starts a statement.
bool IsStarter(const Token& t) {
  static const char* const kStarters[] = {"SELECT", "INSERT", "UPDATE",   "DELETE", "USE",
                                          "EXEC",   "EXECUTE", "IF",      "DROP",   "CREATE",
                                          "ALTER",  "TRUNCATE", "DECLARE", "BEGIN",  "COMMIT",
                                          "ROLLBACK", "WITH",  "WHILE",  "PRINT",
                                          "RETURN", "GO"};
  if (t.kind != TokKind::Word) return false;
  for (const char* k : kStarters)
    if (t.value == QLatin1String(k)) return true;
  return false;
}

}  // namespace

Tokens Tokenize(const QString& sql) {
  Tokens out;
  const qsizetype n = sql.size();
  qsizetype i = 0;
  auto push = [&](TokKind kind, qsizetype from, qsizetype to, QString value = {}) {
    out.push_back(Token{kind, sql.mid(from, to - from), std::move(value)});
  };
  while (i < n) {
    const QChar c = sql[i];
    const qsizetype start = i;
    if (c.isSpace()) {
      while (i < n && sql[i].isSpace()) ++i;
      push(TokKind::Space, start, i);
    } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      while (i < n && sql[i] != QLatin1Char('\n')) ++i;
      push(TokKind::Space, start, i);
    } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      int depth = 0;  // T-SQL block comments nest
      do {
        if (i + 1 < n && sql[i] == QLatin1Char('/') && sql[i + 1] == QLatin1Char('*')) {
          ++depth;
          i += 2;
        } else if (i + 1 < n && sql[i] == QLatin1Char('*') && sql[i + 1] == QLatin1Char('/')) {
          --depth;
          i += 2;
        } else {
          ++i;
        }
      } while (depth > 0 && i < n);
      if (depth > 0) Fail(QStringLiteral("Missing end comment mark '*/'."));
      push(TokKind::Space, start, i);
    } else if (c == QLatin1Char('\'') ||
               ((c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n &&
                sql[i + 1] == QLatin1Char('\''))) {
      // The N prefix is skipped. The token's text keeps the N and the quotes, but its value holds
      // neither.
      i += (c == QLatin1Char('\'')) ? 1 : 2;
      QString value;
      bool closed = false;
      while (i < n) {
        if (sql[i] == QLatin1Char('\'')) {
          // A doubled quote stands for one quote, so 'it''s' gives the value it's.
          if (i + 1 < n && sql[i + 1] == QLatin1Char('\'')) {
            value += QLatin1Char('\'');
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += sql[i++];
      }
      if (!closed)
        Fail(QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(value.left(40)));
      push(TokKind::String, start, i, value);
    } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
      // Inside brackets a doubled ']' stands for one, and inside double quotes a doubled '"' does;
      // so [a]]b] gives the name a]b.
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
      ++i;
      QString value;
      bool closed = false;
      while (i < n) {
        if (sql[i] == close) {
          if (i + 1 < n && sql[i + 1] == close) {
            value += close;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += sql[i++];
      }
      if (!closed)
        Fail(QStringLiteral("Unclosed quotation mark after the name '%1'.").arg(value.left(40)));
      push(TokKind::QuotedIdent, start, i, value);
    } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit())) {
      while (i < n && (sql[i].isDigit() || sql[i] == QLatin1Char('.'))) ++i;
      if (i < n && (sql[i] == QLatin1Char('e') || sql[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (sql[j] == QLatin1Char('+') || sql[j] == QLatin1Char('-'))) ++j;
        if (j < n && sql[j].isDigit()) {
          i = j;
          while (i < n && sql[i].isDigit()) ++i;
        }
      }
      push(TokKind::Number, start, i);
    } else if (c == QLatin1Char('@')) {
      ++i;
      // A Variable keeps only its text, with no value. A lone '@' gives the token "@".
      if (i < n && sql[i] == QLatin1Char('@')) ++i;  // @@name: a system variable
      while (i < n && IsWordPart(sql[i])) ++i;
      push(TokKind::Variable, start, i);
    } else if (IsWordStart(c)) {
      while (i < n && IsWordPart(sql[i])) ++i;
      push(TokKind::Word, start, i, sql.mid(start, i - start).toUpper());
    } else {
      // Two-character operators are tried first. Any other character, such as '(', ';', ',' or a
      // '.' with no digit after it, becomes a one-character Punct.
      static const char* const kTwo[] = {"<>", "<=", ">=", "!=", "!<", "!>", "||"};
      for (const char* op : kTwo) {
        if (i + 1 < n && sql[i] == QLatin1Char(op[0]) && sql[i + 1] == QLatin1Char(op[1])) {
          i += 2;
          break;
        }
      }
      if (i == start) ++i;
      push(TokKind::Punct, start, i);
    }
  }
  return out;
}

size_t NextSignificant(const Tokens& tokens, size_t i) {
  while (i < tokens.size() && tokens[i].kind == TokKind::Space) ++i;
  return i;
}

QString Join(const Tokens& tokens, size_t from, size_t to) {
  QString out;
  // The end index is clamped to the list's size, so Join(t, i, SIZE_MAX) joins everything from i
  // on.
  for (size_t i = from; i < tokens.size() && i < to; ++i) out += tokens[i].text;
  return out;
}

std::vector<Tokens> SplitStatements(const Tokens& tokens) {
  std::vector<Tokens> out;
  Tokens cur;
  int depth = 0;
  // Both pointers point into the caller's tokens, not into cur, so clearing cur in flush leaves
  // them valid; flush resets them anyway.
  const Token* first = nullptr;      // first keyword of the current statement
  const Token* previous = nullptr;   // last significant token
  bool insertHasSource = false;      // INSERT ... has reached VALUES or SELECT

  auto flush = [&] {
    while (!cur.empty() && cur.back().kind == TokKind::Space) cur.pop_back();
    size_t lead = 0;
    while (lead < cur.size() && cur[lead].kind == TokKind::Space) ++lead;
    // Leading and trailing Space tokens are trimmed. A statement of spaces only, such as the gap
    // in ";;", produces nothing.
    if (lead < cur.size()) out.emplace_back(cur.begin() + static_cast<std::ptrdiff_t>(lead), cur.end());
    cur.clear();
    first = nullptr;
    previous = nullptr;
    insertHasSource = false;
  };

  for (const Token& t : tokens) {
    if (t.kind == TokKind::Punct) {
      if (t.isPunct('(')) ++depth;
      if (t.isPunct(')')) --depth;
      // A ';' inside parentheses does not cut. Using <= 0 means a stray ')' that drove depth
      // negative still lets ';' cut, and depth then starts over at 0.
      if (t.isPunct(';') && depth <= 0) {
        flush();
        depth = 0;
        continue;
      }
    }
    // Keywords inside parentheses, such as a subquery's SELECT, never cut. The check on first
    // keeps a statement's own first keyword from flushing an empty statement.
    if (t.kind != TokKind::Space && depth == 0 && IsStarter(t) && first != nullptr) {
      bool continues = false;
      if (t.is("SELECT")) {
        // Example: in "INSERT INTO t SELECT a FROM b SELECT 1" the first SELECT continues the
        // INSERT and marks its source, so the second SELECT starts a new statement. In "SELECT 1
        // UNION SELECT 2", previous is UNION, so the SELECT continues.
        continues = (first->is("INSERT") && !insertHasSource) ||
                    (previous != nullptr &&
                     (previous->is("UNION") || previous->is("ALL") || previous->is("EXCEPT") ||
                      previous->is("INTERSECT")));
      }
      if (!continues) flush();
    }
    if (t.kind != TokKind::Space) {
      if (first == nullptr) first = &t;
      if (first->is("INSERT") && depth == 0 && (t.is("VALUES") || t.is("SELECT")) && &t != first)
        insertHasSource = true;
      previous = &t;
    }
    cur.push_back(t);
  }
  // The last statement needs no closing semicolon; this flush emits it.
  flush();
  return out;
}

}  // namespace modora::ado::tsql
