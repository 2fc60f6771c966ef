// Tokens and statements of the T-SQL subset the component speaks.
//
// Tokenize keeps every character of the input (white space and comments are
// tokens too), so a statement that needs no rewriting comes out unchanged.
// SplitStatements cuts a batch into statements the way SQL Server's parser
// does: at ';' and, with no separator, where a new statement's first keyword
// begins at parenthesis depth 0 (" update a ... update b ...").
#pragma once

#include <QString>
#include <vector>

namespace modora::ado::tsql {

enum class TokKind {
  Space,        // white space or a comment
  Word,         // identifier or keyword, unquoted
  QuotedIdent,  // [name] or "name"; `value` holds the name without quotes
  String,       // 'text' or N'text'; `value` holds the text without quotes
  Number,
  Variable,     // @name, @@name
  Punct,        // operators and punctuation, one token per operator
};

struct Token {
  TokKind kind;
  QString text;   // exactly as written
  QString value;  // QuotedIdent and String: the unquoted content; Word: upper case
  bool is(const char* upperKeyword) const {
    return kind == TokKind::Word && value == QLatin1String(upperKeyword);
  }
  bool isPunct(char c) const {
    return kind == TokKind::Punct && text.size() == 1 && text[0] == QLatin1Char(c);
  }
  bool isName() const { return kind == TokKind::Word || kind == TokKind::QuotedIdent; }
  // The name a Word or QuotedIdent stands for.
  QString name() const { return kind == TokKind::QuotedIdent ? value : text; }
};

using Tokens = std::vector<Token>;

// Throws ado::Error (kCommandError) for an unterminated string, quoted name or
// comment.
Tokens Tokenize(const QString& sql);

// Statements without their surrounding white space; empty statements dropped.
std::vector<Tokens> SplitStatements(const Tokens& tokens);

// Index of the next token at or after `i` that is not Space; tokens.size() if none.
size_t NextSignificant(const Tokens& tokens, size_t i);

QString Join(const Tokens& tokens, size_t from = 0, size_t to = static_cast<size_t>(-1));

}  // namespace modora::ado::tsql
