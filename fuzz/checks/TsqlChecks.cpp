// The T-SQL lexer and translator on arbitrary text.

#include "checks/Support.h"

#include "ado/TsqlLexer.h"
#include "ado/TsqlTranslator.h"

#include <modora/ado/Error.h>

#include <QSet>

#include <optional>

namespace modora::fuzz {
namespace {

using ado::tsql::Tokens;
using ado::tsql::TokKind;

// Every database exists except "missing"; schemas are derived from the name
// so that a translation shows which database it asked for.
class FakeResolver final : public ado::tsql::SchemaResolver {
 public:
  QString schemaFor(const QString& database) override {
    if (database.compare(QLatin1String("missing"), Qt::CaseInsensitive) == 0)
      throw ado::Error(ado::Error::kCommandError, QStringLiteral("Database 'missing' does not exist."));
    return QStringLiteral("s_") + database.toLower();
  }
  QString currentSchema() override { return QStringLiteral("main"); }
};

QStringList StringValues(const Tokens& tokens) {
  QStringList out;
  for (const auto& t : tokens)
    if (t.kind == TokKind::String) out << t.value;
  return out;
}

QStringList Comments(const Tokens& tokens) {
  QStringList out;
  for (const auto& t : tokens)
    if (t.kind == TokKind::Space && (t.text.startsWith(QLatin1String("--")) || t.text.startsWith(QLatin1String("/*"))))
      out << t.text;
  return out;
}

qsizetype QuotedNames(const Tokens& tokens) {
  qsizetype n = 0;
  for (const auto& t : tokens) n += t.kind == TokKind::QuotedIdent ? 1 : 0;
  return n;
}

// Words of the output that are not the input's: those the rewrites bring in.
bool OnlyKnownWords(const Tokens& out, const Tokens& in) {
  static const QStringList kAdded{QStringLiteral("IFNULL"), QStringLiteral("LENGTH"), QStringLiteral("MSSQL_DATETIME"),
                                  QStringLiteral("CREATE"), QStringLiteral("TABLE"),  QStringLiteral("AS"),
                                  QStringLiteral("LIMIT"),  QStringLiteral("INTO"),   QStringLiteral("FROM"),
                                  QStringLiteral("ROWID"),  QStringLiteral("__MODORA_ROWID")};
  QSet<QString> words(kAdded.begin(), kAdded.end());
  for (const auto& t : in)
    if (t.kind == TokKind::Word) words.insert(t.value);
  for (const auto& t : out)
    if (t.kind == TokKind::Word && !words.contains(t.value)) return false;
  return true;
}

bool IsSubsequence(const QStringList& part, const QStringList& whole) {
  qsizetype at = 0;
  for (const QString& s : whole)
    if (at < part.size() && part[at] == s) ++at;
  return at == part.size();
}

void RequireCommandError(const ado::Error& e, const char* where) {
  FUZZ_REQUIRE(e.number() == ado::Error::kCommandError,
          std::string(where) + " raised error number " + std::to_string(e.number()) + ": " +
              e.description().toStdString());
}

std::optional<Tokens> TryTokenize(const QString& sql) {
  try {
    return ado::tsql::Tokenize(sql);
  } catch (const ado::Error& e) {
    RequireCommandError(e, "Tokenize");
    return std::nullopt;
  }
}

// A token read on its own is the same token: the lexer needs no context.
void CheckTokens(const QString& sql, const Tokens& tokens) {
  FUZZ_REQUIRE(ado::tsql::Join(tokens) == sql, "the tokens do not join to the text " + Show(sql));
  for (const auto& t : tokens) {
    FUZZ_REQUIRE(!t.text.isEmpty(), "an empty token in " + Show(sql));
    if (t.kind == TokKind::Word) FUZZ_REQUIRE(t.value == t.text.toUpper(), "a word's value is not its upper case");
    const Tokens alone = ado::tsql::Tokenize(t.text);
    FUZZ_REQUIRE(alone.size() == 1 && alone[0].kind == t.kind && alone[0].value == t.value,
            "the token " + Show(t.text) + " reads differently on its own");
  }
}

// Statements are the tokens in order, less blanks and the ';' that end them.
void CheckStatements(const Tokens& tokens, const std::vector<Tokens>& statements) {
  size_t at = 0;
  for (const Tokens& s : statements) {
    FUZZ_REQUIRE(!s.empty() && s.front().kind != TokKind::Space && s.back().kind != TokKind::Space,
            "a statement is empty or starts or ends with a blank");
    for (const auto& t : s) {
      while (at < tokens.size() && tokens[at].text != t.text) {
        FUZZ_REQUIRE(tokens[at].kind == TokKind::Space || tokens[at].isPunct(';'),
                "the split lost the token " + Show(tokens[at].text));
        ++at;
      }
      FUZZ_REQUIRE(at < tokens.size(), "the split invented the token " + Show(t.text));
      ++at;
    }
  }
  for (; at < tokens.size(); ++at)
    FUZZ_REQUIRE(tokens[at].kind == TokKind::Space || tokens[at].isPunct(';'),
            "the split lost the token " + Show(tokens[at].text));
}

std::optional<ado::tsql::Translation> TryTranslate(const Tokens& statement, bool withRowid) {
  FakeResolver resolver;
  try {
    return ado::tsql::Translate(statement, resolver, withRowid);
  } catch (const ado::Error& e) {
    RequireCommandError(e, "Translate");
    return std::nullopt;
  }
}

void CheckTranslation(const Tokens& statement, bool withRowid) {
  const auto first = TryTranslate(statement, withRowid);
  const auto again = TryTranslate(statement, withRowid);
  FUZZ_REQUIRE(first.has_value() == again.has_value(), "translation fails only sometimes");
  if (!first) return;
  FUZZ_REQUIRE(first->sql == again->sql && first->targetTable == again->targetTable &&
              first->createsTable == again->createsTable,
          "translation is not deterministic");
  // The translation is text the lexer reads, with the same string literals in
  // the same order: no literal is lost, split, glued or swallowed by a comment.
  const auto out = TryTokenize(first->sql);
  const QString in = ado::tsql::Join(statement);
  FUZZ_REQUIRE(out.has_value(), "the translation of " + Show(in) + " does not lex: " + Show(first->sql));
  FUZZ_REQUIRE(StringValues(*out) == StringValues(statement),
               "the translation of " + Show(in) + " changed its string literals: " + Show(first->sql));
  // Comments may be dropped with the text around them, never made or extended;
  // names are only ever added (qualified), never merged.
  FUZZ_REQUIRE(IsSubsequence(Comments(*out), Comments(statement)),
               "the translation of " + Show(in) + " changed its comments: " + Show(first->sql));
  FUZZ_REQUIRE(OnlyKnownWords(*out, statement),
               "the translation of " + Show(in) + " made up a word: " + Show(first->sql));
  FUZZ_REQUIRE(QuotedNames(*out) >= QuotedNames(statement),
               "the translation of " + Show(in) + " merged quoted names: " + Show(first->sql));
}

}  // namespace

void CheckTsql(Input data) {
  const QString sql = Text(data);
  const auto tokens = TryTokenize(sql);
  if (!tokens) return;
  CheckTokens(sql, *tokens);
  const std::vector<Tokens> statements = ado::tsql::SplitStatements(*tokens);
  CheckStatements(*tokens, statements);
  for (const Tokens& s : statements) {
    std::optional<ado::tsql::Classified> c;
    try {
      c = ado::tsql::Classify(s);
    } catch (const ado::Error& e) {
      RequireCommandError(e, "Classify");
    }
    // The store translates plain statements and the queries of IF EXISTS.
    if (c && c->kind == ado::tsql::StatementKind::IfExists) {
      CheckTranslation(c->condition, false);
    } else if (c && c->kind == ado::tsql::StatementKind::Sql) {
      CheckTranslation(s, false);
      CheckTranslation(s, true);
    }
  }
}

}  // namespace modora::fuzz
