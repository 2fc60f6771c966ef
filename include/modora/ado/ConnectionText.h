// Parsing of "key=value;key=value" connection texts, the way ADO reads them:
// keys are trimmed and matched without regard to case; a value may be enclosed
// in double or single quotes (the quote doubled inside), which allows ';' in it.
#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace modora::ado {

class ConnectionText {
 public:
  // Throws ado::Error (kConnectionFailure) for text that cannot be parsed
  // (an unterminated quote, a part without '=').
  static ConnectionText parse(const QString& text);

  // Value of a key, matched without regard to case; nullopt when absent.
  std::optional<QString> value(const QString& key) const;
  const std::vector<std::pair<QString, QString>>& pairs() const { return pairs_; }

  // True for the embedded store: Provider=SQLite.
  bool isEmbedded() const;

  // A connection text for the embedded store in DIR with the given catalog; a
  // value is quoted when it needs to be, so parse() reads both back unchanged.
  static QString embedded(const QString& dir, const QString& catalog);

 private:
  std::vector<std::pair<QString, QString>> pairs_;
};

}  // namespace modora::ado
