/*
 * Rewrites one tokenized T-SQL statement into SQLite text, and classifies statements that the
 * caller handles itself. Translate first turns TRUNCATE TABLE into DELETE FROM. It then builds a
 * Rewriter, which keeps one Piece per token and never changes the tokens themselves. The
 * Rewriter's passes mark pieces as replaced or dropped, or give them prefix and suffix text, and
 * run() joins the pieces, adding a separator wherever a rewrite would let two tokens merge. The
 * shape pass runs last because it reads the qualified names the earlier passes produced. Classify
 * looks only at leading keywords and parses USE, EXEC arguments and IF [NOT] EXISTS. Anything
 * outside the subset throws ado::Error.
 */
#include "ado/TsqlTranslator.h"

#include <modora/ado/Error.h>

#include <map>

namespace modora::ado::tsql {
namespace {

// Both error helpers throw, so a branch can end with a call to one of them and needs no return
// after it.
[[noreturn]] void Unsupported(const QString& what) {
  throw Error(Error::kCommandError,
              QStringLiteral("The embedded store does not support %1.").arg(what));
}

[[noreturn]] void SyntaxError(const QString& near) {
  throw Error(Error::kCommandError, QStringLiteral("Incorrect syntax near '%1'.").arg(near));
}

// Words never taken as a table name or an alias: qualifyTableAt skips them, and addRowid does not
// treat one after the table as an alias, so in "FROM t WHERE ..." the reference stays the table.
bool IsReserved(const Token& t) {
  static const char* const kWords[] = {
      "SELECT", "WHERE",  "SET",   "VALUES", "FROM",   "INTO",  "ON",     "AS",  "JOIN",
      "INNER",  "LEFT",   "RIGHT", "OUTER",  "CROSS",  "FULL",  "GROUP",  "ORDER", "UNION",
      "ALL",    "DISTINCT", "TOP", "NOT",    "EXISTS", "HAVING", "EXCEPT", "INTERSECT",
      "IF",     "AND",    "OR",    "WITH"};
  if (t.kind != TokKind::Word) return false;
  for (const char* k : kWords)
    if (t.value == QLatin1String(k)) return true;
  return false;
}

// Words after which a comma no longer separates tables. In "FROM a, b ORDER BY c, d" the comma
// before b qualifies b, but after ORDER the comma before d does not.
bool EndsFromList(const Token& t) {
  static const char* const kWords[] = {"WHERE", "GROUP",  "ORDER", "HAVING", "UNION",
                                       "EXCEPT", "INTERSECT", "ON", "SET",   "VALUES",
                                       "SELECT", "OPTION"};
  if (t.kind != TokKind::Word) return false;
  for (const char* k : kWords)
    if (t.value == QLatin1String(k)) return true;
  return false;
}

// Characters that continue a word, including '#', '$' and '@'; used only to judge whether two
// texts placed side by side would read as one word.
bool IsWordChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('$') ||
         c == QLatin1Char('@');
}

// What must go between two pieces of output that a rewrite brought together so
// that they do not read as one token: a line end after a "--" comment, a blank
// where two words, two quotes, "--" or "/*" would form.
QString Separator(QChar before, QChar after, bool afterLineComment) {
  // Text placed after a "--" comment must start on a new line, or it would become part of the
  // comment; nothing is added when it already starts with a line end.
  if (afterLineComment) return after == QLatin1Char('\n') ? QString() : QStringLiteral("\n");
  const auto is = [&](char a, char b) { return before == QLatin1Char(a) && after == QLatin1Char(b); };
  // For example, "x" followed by "y" after a drop gets a blank so it does not become "xy", and
  // "'a'" followed by "'b'" would otherwise read as one string with an escaped quote.
  const bool joins = (IsWordChar(before) && IsWordChar(after)) || is('\'', '\'') || is('"', '"') ||
                     is('-', '-') || is('/', '*') || is('*', '/');
  return joins ? QStringLiteral(" ") : QString();
}

// One output piece per input token.
struct Piece {
  // Points into the Rewriter's token vector, which is held by reference and must outlive the
  // Rewriter.
  const Token* tok;
  QString out;        // replacement text when `replaced`
  bool replaced = false;
  bool dropped = false;
  // Set only by qualifyMultipartNames and qualifyTableAt; later passes read such a piece's `out`
  // as the full quoted table name, and the flag stops a second qualification.
  bool qualified = false;  // a table name that now carries its schema
  // Prefix and suffix are emitted even when the piece itself is dropped.
  QString prefix;     // text emitted before the piece
  QString suffix;     // text emitted after the piece
};

// Piece i always belongs to token i, so one index addresses both t_ and p_. Every pass edits only
// the pieces and leaves the tokens as they were.
class Rewriter {
 public:
  Rewriter(const Tokens& tokens, SchemaResolver& resolver) : t_(tokens), resolver_(resolver) {
    p_.reserve(t_.size());
    for (const Token& tok : t_) p_.push_back(Piece{&tok, {}, false, false, false, {}, {}});
  }

  Translation run(bool withRowid) {
    // Runs first: it drops the database and owner pieces and marks the first piece qualified, so
    // qualifyTableAt skips the name and next() steps over the dropped dots.
    qualifyMultipartNames();
    rewriteTokens();
    rewriteTop();
    Translation result;
    // Runs last because it reads the `out` text and the qualified flag that the earlier passes
    // set.
    rewriteStatementShape(withRowid, &result);
    // Where a rewrite changed or dropped text, the pieces on either side may
    // now touch; they must stay the tokens they were.
    QString out;
    bool seam = false;              // text was dropped or rewritten since the last piece
    bool afterLineComment = false;  // the last piece is a "--" comment
    for (const Piece& p : p_) {
      // A dropped piece can still emit text; for example, a " LIMIT n" suffix on the last token
      // appears even if that token was dropped.
      const QString text = p.prefix + (p.dropped ? QString() : (p.replaced ? p.out : p.tok->text)) + p.suffix;
      const bool rewritten = p.dropped || p.replaced || !p.prefix.isEmpty() || !p.suffix.isEmpty();
      // A piece with no text only carries the seam forward, so the separator check happens at the
      // next piece that has text.
      if (text.isEmpty()) {
        seam = seam || rewritten;
        continue;
      }
      // Only the last character written and the first new character are compared. Untouched
      // neighbours are copied as they are, because the original text already kept them apart.
      if ((seam || rewritten) && !out.isEmpty()) out += Separator(out.back(), text.front(), afterLineComment);
      out += text;
      // Stays true after a rewritten piece, so the piece that follows is also checked against it.
      seam = rewritten;
      // A suffix means the emitted text no longer ends with the comment.
      afterLineComment = !p.dropped && p.suffix.isEmpty() && p.tok->kind == TokKind::Space &&
                         p.tok->text.startsWith(QLatin1String("--"));
    }
    result.sql = out;
    return result;
  }

 private:
  // next() and first() both skip dropped pieces, so after qualifyMultipartNames a pass sees
  // "db..t" as one name token.
  size_t next(size_t i) const {  // next significant, not dropped, after i
    for (++i; i < t_.size(); ++i)
      if (t_[i].kind != TokKind::Space && !p_[i].dropped) return i;
    return t_.size();
  }
  size_t first() const {
    for (size_t i = 0; i < t_.size(); ++i)
      if (t_[i].kind != TokKind::Space && !p_[i].dropped) return i;
    return t_.size();
  }
  // Returns false for an index past the end, such as the "none" result of next().
  bool at(size_t i, char c) const { return i < t_.size() && t_[i].isPunct(c); }

  // A second call overwrites the first replacement, so callers that must keep an earlier
  // replacement check `replaced` first.
  void replace(size_t i, QString text) {
    p_[i].out = std::move(text);
    p_[i].replaced = true;
  }

  // db..table, db.owner.table -> "schema"."table" (adjacent tokens only).
  void qualifyMultipartNames() {
    // The shortest pattern, db . . t, needs four tokens starting at i. Only adjacent tokens match,
    // so a pattern with blanks between its parts is not rewritten.
    for (size_t i = 0; i + 3 < t_.size(); ++i) {
      // A name directly after a dot is a later part of a dotted name, not a database part.
      if (!t_[i].isName() || (i > 0 && at(i - 1, '.'))) continue;
      QString table;
      size_t last = 0;
      if (at(i + 1, '.') && at(i + 2, '.') && t_[i + 3].isName()) {
        table = t_[i + 3].name();
        last = i + 3;
      } else if (i + 4 < t_.size() && at(i + 1, '.') && t_[i + 2].isName() && at(i + 3, '.') &&
                 t_[i + 4].isName()) {
        table = t_[i + 4].name();
        last = i + 4;
      } else {
        continue;
      }
      // A further dot after the table part is refused instead of being rewritten.
      if (last + 1 < t_.size() && at(last + 1, '.')) Unsupported(QStringLiteral("four-part names"));
      // The first piece carries the whole text and the rest are dropped; klsystem..UA_period
      // becomes the resolver's quoted schema for klsystem, a dot, and "UA_period".
      replace(i, QuoteIdent(resolver_.schemaFor(t_[i].name())) + QLatin1Char('.') + QuoteIdent(table));
      p_[i].qualified = true;
      for (size_t k = i + 1; k <= last; ++k) p_[k].dropped = true;
      // Scanning resumes after the table part, so that name is not taken as the start of another
      // pattern.
      i = last;
    }
  }

  // Returns without change for an index past the end (callers pass next()'s result), an already
  // qualified piece, a non-name such as the "(" of a subquery, or a reserved word.
  void qualifyTableAt(size_t i) {
    if (i >= t_.size() || p_[i].qualified || !t_[i].isName() || IsReserved(t_[i])) return;
    // A two-part name such as "dbo.t" is left as written.
    if (at(next(i), '.')) return;  // alias.column or a name we do not understand
    if (t_[i].kind == TokKind::Word && t_[i].text.startsWith(QLatin1Char('#')))
      Unsupported(QStringLiteral("#temporary tables"));
    replace(i, QuoteIdent(resolver_.currentSchema()) + QLatin1Char('.') + QuoteIdent(t_[i].name()));
    p_[i].qualified = true;
  }

  // fromList maps parenthesis depth to whether a FROM list is open at that depth. A comma in "FROM
  // a, b" qualifies b, while commas in a select list or a call do not.
  void rewriteTokens() {
    std::map<int, bool> fromList;
    int depth = 0;
    // INSERT, DELETE and UPDATE count only as the statement's first word, so the same words
    // elsewhere in the statement are left alone.
    const size_t head = first();
    for (size_t i = 0; i < t_.size(); ++i) {
      const Token& t = t_[i];
      if (p_[i].dropped || t.kind == TokKind::Space) continue;
      switch (t.kind) {
        case TokKind::Variable:
          // @@SPID, the connection's own number, is the one system variable
          // the component reads; @@VERSION is what an administrator asks a
          // store first. Any other variable is outside the subset.
          if (t.text.compare(QLatin1String("@@SPID"), Qt::CaseInsensitive) == 0)
            replace(i, QStringLiteral("modora_spid()"));
          else if (t.text.compare(QLatin1String("@@VERSION"), Qt::CaseInsensitive) == 0)
            replace(i, QStringLiteral("('Modora embedded store, SQLite '||sqlite_version())"));
          else
            Unsupported(QStringLiteral("variables (%1)").arg(t.text));
          break;
        case TokKind::QuotedIdent:
          // A piece that qualifyMultipartNames already replaced, such as [db]..[t], keeps its
          // qualified text; other quoted names are requoted with double quotes, so [Order Date]
          // becomes "Order Date".
          if (!p_[i].replaced) replace(i, QuoteIdent(t.value));
          break;
        case TokKind::String:
          // Only N'...' strings are rewritten, because a plain '...' is already valid SQLite.
          // Single quotes in the value are doubled again when the string is rebuilt.
          if (!t.text.startsWith(QLatin1Char('\'')))
            replace(i, QLatin1Char('\'') + QString(t.value).replace(QLatin1String("'"), QLatin1String("''")) +
                           QLatin1Char('\''));
          break;
        case TokKind::Punct:
          if (t.isPunct('(')) ++depth;
          if (t.isPunct(')')) {
            // Closing a parenthesis ends any FROM list opened inside it.
            fromList.erase(depth);
            --depth;
          }
          // operator[] inserts false for a depth not seen yet, so a comma outside a FROM list does
          // nothing.
          if (t.isPunct(',') && fromList[depth]) qualifyTableAt(next(i));
          break;
        case TokKind::Word: {
          if (t.text.startsWith(QLatin1Char('#'))) Unsupported(QStringLiteral("#temporary tables"));
          // In "FROM a, b WHERE x" the list closes at WHERE, and later commas at this depth no
          // longer qualify.
          if (EndsFromList(t)) fromList[depth] = false;
          const size_t n = next(i);
          if (t.is("FROM")) {
            fromList[depth] = true;
            qualifyTableAt(n);
          } else if (t.is("JOIN") || t.is("INTO")) {
            qualifyTableAt(n);
          } else if (t.is("UPDATE") && i == head) {
            qualifyTableAt(n);
          } else if ((t.is("INSERT") || t.is("DELETE")) && i == head) {
            if (n < t_.size() && !t_[n].is("INTO") && !t_[n].is("FROM")) {
              replace(i, t.text + (t.is("INSERT") ? QStringLiteral(" INTO") : QStringLiteral(" FROM")));
              qualifyTableAt(n);
            }
          } else if (t.is("TABLE")) {
            size_t k = n;
            if (k < t_.size() && t_[k].is("IF")) {
              k = next(k);
              if (k < t_.size() && t_[k].is("EXISTS")) k = next(k);
            }
            qualifyTableAt(k);
          } else if (at(n, '(')) {
            rewriteFunction(i, n);
          }
          break;
        }
        default:
          break;
      }
    }
  }

  // Renames only the function word and keeps the argument list, so ISNULL(a,b) becomes
  // ifnull(a,b).
  void rewriteFunction(size_t i, size_t open) {
    const Token& t = t_[i];
    if (t.is("ISNULL")) {
      replace(i, QStringLiteral("ifnull"));
    } else if (t.is("LEN")) {
      replace(i, QStringLiteral("length"));
    } else if (t.is("CAST")) {
      // CAST(x AS datetime) -> mssql_datetime(x)
      int depth = 0;
      // Depth is counted from the '(' so that only an AS directly inside this CAST counts. A
      // nested CAST is handled when the outer loop reaches its own word.
      for (size_t k = open; k < t_.size(); ++k) {
        if (t_[k].isPunct('(')) ++depth;
        if (t_[k].isPunct(')') && --depth == 0) break;
        if (depth == 1 && t_[k].is("AS")) {
          const size_t type = next(k);
          if (type < t_.size() && (t_[type].is("DATETIME") || t_[type].is("SMALLDATETIME") ||
                                   t_[type].is("DATE") || t_[type].is("DATETIME2"))) {
            replace(i, QStringLiteral("mssql_datetime"));
            // Drops the blank before AS, then AS and everything through the type name, so "CAST(x
            // AS datetime)" becomes "mssql_datetime(x)". Any other type leaves the CAST as
            // written.
            if (k > 0 && t_[k - 1].kind == TokKind::Space) p_[k - 1].dropped = true;
            for (size_t d = k; d <= type; ++d) p_[d].dropped = true;
          }
          break;
        }
      }
    }
  }

  // SELECT [DISTINCT|ALL] TOP n -> ... LIMIT n at the end of that SELECT.
  void rewriteTop() {
    // Every SELECT, including one in a subquery, gets its own LIMIT.
    for (size_t i = 0; i < t_.size(); ++i) {
      if (p_[i].dropped || !t_[i].is("SELECT")) continue;
      size_t k = next(i);
      if (k < t_.size() && (t_[k].is("DISTINCT") || t_[k].is("ALL"))) k = next(k);
      if (k >= t_.size() || !t_[k].is("TOP")) continue;
      const size_t topAt = k;
      size_t num = next(k);
      bool paren = false;
      // TOP (n) is accepted, but n must be a numeric literal; an expression or a variable is a
      // syntax error.
      if (at(num, '(')) {
        paren = true;
        num = next(num);
      }
      if (num >= t_.size() || t_[num].kind != TokKind::Number) SyntaxError(QStringLiteral("TOP"));
      size_t last = num;
      if (paren) {
        last = next(num);
        if (!at(last, ')')) SyntaxError(QStringLiteral("TOP"));
      }
      const size_t after = next(last);
      if (after < t_.size() && (t_[after].is("PERCENT") || t_[after].is("WITH")))
        Unsupported(QStringLiteral("TOP ... PERCENT / WITH TIES"));
      // Drops TOP, the number, any parentheses and the blanks between them.
      for (size_t d = topAt; d <= last; ++d) p_[d].dropped = true;
      // Drop the blank after TOP n so the text keeps single spacing.
      if (last + 1 < t_.size() && t_[last + 1].kind == TokKind::Space) p_[last + 1].dropped = true;
      // The SELECT ends at the ')' closing its level, or at the statement's end.
      int depth = 0;
      size_t end = t_.size();
      // Depth starts just after SELECT, so the first ')' that takes it below zero closes the
      // SELECT's own parenthesis; "(SELECT TOP 1 a FROM t) x" becomes "(SELECT a FROM t LIMIT 1)
      // x".
      for (size_t m = i + 1; m < t_.size(); ++m) {
        if (t_[m].isPunct('(')) ++depth;
        if (t_[m].isPunct(')') && --depth < 0) {
          end = m;
          break;
        }
      }
      const QString limit = QStringLiteral(" LIMIT ") + t_[num].text;
      // At statement level, LIMIT goes into the last token's suffix, which run() emits even if
      // that token was dropped.
      if (end == t_.size()) p_.back().suffix += limit;
      else p_[end].prefix += limit;
    }
  }

  // Only an INTO at depth 0 that comes before the statement's first top-level FROM turns the
  // SELECT into CREATE TABLE ... AS.
  void rewriteStatementShape(bool withRowid, Translation* result) {
    const size_t head = first();
    if (head >= t_.size()) return;
    if (t_[head].is("SELECT")) {
      int depth = 0;
      for (size_t i = head; i < t_.size(); ++i) {
        if (t_[i].isPunct('(')) ++depth;
        if (t_[i].isPunct(')')) --depth;
        if (depth == 0 && t_[i].is("INTO") && !p_[i].dropped) {
          const size_t target = next(i);
          // rewriteTokens qualifies the name after INTO, so a valid target's `out` already holds
          // "schema"."table"; anything else is a syntax error.
          if (target >= t_.size() || !p_[target].qualified) SyntaxError(QStringLiteral("INTO"));
          const QString name = p_[target].out;
          if (i > 0 && t_[i - 1].kind == TokKind::Space) p_[i - 1].dropped = true;
          for (size_t d = i; d <= target; ++d) p_[d].dropped = true;  // INTO, blank, target
          // "SELECT a INTO t FROM s" becomes CREATE TABLE "cur"."t" AS SELECT a FROM "cur"."s",
          // with the blank before INTO dropped so spacing stays single.
          p_[head].prefix = QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" AS ");
          result->createsTable = true;
          break;
        }
        if (depth == 0 && t_[i].is("FROM")) break;
      }
    }
    // Runs after the INTO rewrite; addRowid still requires the statement's first word to be
    // SELECT.
    if (withRowid) addRowid(head, result);
  }

  // The suffix on SELECT makes the rowid the first column: "SELECT a FROM t x" becomes SELECT
  // "x".rowid AS __modora_rowid, a FROM "cur"."t" x.
  void addRowid(size_t head, Translation* result) {
    if (!t_[head].is("SELECT")) Unsupported(QStringLiteral("a changeable row set that is not a SELECT"));
    int depth = 0;
    for (size_t i = head; i < t_.size(); ++i) {
      if (t_[i].isPunct('(')) ++depth;
      if (t_[i].isPunct(')')) --depth;
      if (depth != 0 || !t_[i].is("FROM")) continue;
      const size_t table = next(i);
      if (table >= t_.size() || !p_[table].qualified)
        Unsupported(QStringLiteral("a changeable row set that does not read one table"));
      QString ref = p_[table].out;
      size_t k = next(table);
      if (k < t_.size() && t_[k].is("AS")) k = next(k);
      // A non-reserved name after the table, with or without AS, is the alias, and the rowid must
      // be read through it; otherwise the qualified table name is used.
      if (k < t_.size() && t_[k].isName() && !IsReserved(t_[k])) ref = QuoteIdent(t_[k].name());
      // Any JOIN, or any comma after the table at any depth, makes the row set unchangeable.
      for (size_t m = k; m < t_.size(); ++m)
        if (t_[m].is("JOIN") || (t_[m].isPunct(',') && m > table))
          Unsupported(QStringLiteral("a changeable row set that does not read one table"));
      p_[head].suffix += QLatin1Char(' ') + ref + QStringLiteral(".rowid AS __modora_rowid,");
      // targetTable is always the qualified table name, never the alias.
      result->targetTable = p_[table].out;
      return;
    }
    Unsupported(QStringLiteral("a changeable row set without FROM"));
  }

  const Tokens& t_;
  SchemaResolver& resolver_;
  std::vector<Piece> p_;
};

// Reads one EXEC argument: an optional '-', then a string, NULL or number. On return *i is the
// literal's last token, so the caller continues at *i + 1. "- 3.5" gives real -3.5, and "42" gives
// integer 42; a '-' before a string or NULL is a syntax error.
Value LiteralValue(const Tokens& s, size_t* i) {
  bool negative = false;
  size_t k = *i;
  if (s[k].isPunct('-')) {
    negative = true;
    k = NextSignificant(s, k + 1);
  }
  if (k >= s.size()) SyntaxError(QStringLiteral("end of statement"));
  const Token& t = s[k];
  *i = k;
  if (t.kind == TokKind::String && !negative) return Value::text(t.value);
  if (t.is("NULL") && !negative) return Value();
  if (t.kind == TokKind::Number) {
    // A dot or an exponent makes the value real, so "1e3" becomes 1000.0.
    if (t.text.contains(QLatin1Char('.')) || t.text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
      const double d = t.text.toDouble();
      return Value::real(negative ? -d : d);
    }
    bool ok = false;
    const qint64 v = t.text.toLongLong(&ok);
    // A number outside the 64-bit range fails to convert and becomes a syntax error instead of a
    // wrapped value.
    if (!ok) SyntaxError(t.text);
    return Value::integer(negative ? -v : v);
  }
  if (t.kind == TokKind::Variable) Unsupported(QStringLiteral("variables (%1)").arg(t.text));
  SyntaxError(t.text);
}

}  // namespace

// Embedded double quotes are doubled: a"b becomes "a""b".
QString QuoteIdent(const QString& name) {
  return QLatin1Char('"') + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) +
         QLatin1Char('"');
}

// Decides from the first significant token; for Sql nothing else is filled in, and the text is
// rewritten later by Translate.
Classified Classify(const Tokens& s) {
  Classified c;
  size_t i = NextSignificant(s, 0);
  if (i >= s.size()) SyntaxError(QString());
  const Token& head = s[i];
  // Anything other than blanks after position k is a syntax error, as in "USE db x".
  auto expectEnd = [&](size_t k) {
    k = NextSignificant(s, k);
    if (k < s.size()) SyntaxError(s[k].text);
  };
  if (head.is("USE")) {
    const size_t n = NextSignificant(s, i + 1);
    if (n >= s.size() || !s[n].isName()) SyntaxError(head.text);
    c.kind = StatementKind::Use;
    c.name = s[n].name();
    expectEnd(n + 1);
  } else if (head.is("EXEC") || head.is("EXECUTE")) {
    size_t n = NextSignificant(s, i + 1);
    if (n >= s.size() || !s[n].isName()) SyntaxError(head.text);
    // dbo.proc is accepted; the owner is ignored.
    if (n + 2 < s.size() && s[n + 1].isPunct('.') && s[n + 2].isName()) n += 2;
    c.kind = StatementKind::Exec;
    c.name = s[n].name();
    size_t k = NextSignificant(s, n + 1);
    // Each argument is a literal followed by a comma or the end, so "EXEC p 1, 'a'" gives [1, 'a']
    // and a trailing comma is a syntax error.
    while (k < s.size()) {
      c.args.push_back(LiteralValue(s, &k));
      k = NextSignificant(s, k + 1);
      if (k < s.size()) {
        if (!s[k].isPunct(',')) SyntaxError(s[k].text);
        k = NextSignificant(s, k + 1);
        if (k >= s.size()) SyntaxError(QStringLiteral(","));
      }
    }
  } else if (head.is("IF")) {
    size_t n = NextSignificant(s, i + 1);
    if (n < s.size() && s[n].is("NOT")) {
      c.negated = true;
      n = NextSignificant(s, n + 1);
    }
    if (n >= s.size() || !s[n].is("EXISTS")) Unsupported(QStringLiteral("IF without EXISTS"));
    n = NextSignificant(s, n + 1);
    if (n >= s.size() || !s[n].isPunct('(')) SyntaxError(QStringLiteral("EXISTS"));
    int depth = 0;
    size_t close = s.size();
    // Finds the matching ')'. The condition is the tokens between the outer parentheses, without
    // the parentheses.
    for (size_t k = n; k < s.size(); ++k) {
      if (s[k].isPunct('(')) ++depth;
      if (s[k].isPunct(')') && --depth == 0) {
        close = k;
        break;
      }
    }
    if (close == s.size()) SyntaxError(QStringLiteral("("));
    c.kind = StatementKind::IfExists;
    c.condition.assign(s.begin() + static_cast<std::ptrdiff_t>(n + 1),
                       s.begin() + static_cast<std::ptrdiff_t>(close));
    expectEnd(close + 1);
  } else if (head.is("BEGIN")) {
    const size_t n = NextSignificant(s, i + 1);
    // Only the word after BEGIN is checked; the rest of BEGIN TRAN, COMMIT and ROLLBACK is not
    // looked at.
    if (n >= s.size() || !(s[n].is("TRAN") || s[n].is("TRANSACTION")))
      Unsupported(QStringLiteral("BEGIN ... END blocks"));
    c.kind = StatementKind::Begin;
  } else if (head.is("COMMIT")) {
    c.kind = StatementKind::Commit;
  } else if (head.is("ROLLBACK")) {
    c.kind = StatementKind::Rollback;
  } else if (head.is("SELECT") || head.is("INSERT") || head.is("UPDATE") || head.is("DELETE") ||
             head.is("DROP") || head.is("CREATE") || head.is("TRUNCATE")) {
    // These statements are checked only by their first word here.
    c.kind = StatementKind::Sql;
  } else {
    Unsupported(QStringLiteral("the statement '%1'").arg(head.text));
  }
  return c;
}

Translation Translate(const Tokens& statement, SchemaResolver& resolver, bool withRowid) {
  const size_t head = NextSignificant(statement, 0);
  if (head < statement.size() && statement[head].is("TRUNCATE")) {
    // TRUNCATE TABLE t -> DELETE FROM t
    const size_t table = NextSignificant(statement, head + 1);
    if (table >= statement.size() || !statement[table].is("TABLE")) SyntaxError(QStringLiteral("TRUNCATE"));
    Tokens rewritten;
    // "TRUNCATE TABLE t" becomes the tokens DELETE FROM followed by the original tokens after
    // TABLE, so FROM qualifies t. The Rewriter holds `rewritten` by reference, which is valid
    // until run() returns.
    Tokenize(QStringLiteral("DELETE FROM")).swap(rewritten);
    rewritten.insert(rewritten.end(), statement.begin() + static_cast<std::ptrdiff_t>(table + 1),
                     statement.end());
    Rewriter r(rewritten, resolver);
    return r.run(withRowid);
  }
  Rewriter r(statement, resolver);
  return r.run(withRowid);
}

}  // namespace modora::ado::tsql
