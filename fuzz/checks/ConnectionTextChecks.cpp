// Connection texts: what parse() accepts it reads the same after re-quoting,
// and embedded() writes a text that parse() reads back exactly.

#include "checks/Support.h"

#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>

#include <optional>

namespace modora::fuzz {
namespace {

std::optional<ado::ConnectionText> TryParse(const QString& text) {
  try {
    return ado::ConnectionText::parse(text);
  } catch (const ado::Error& e) {
    FUZZ_REQUIRE(e.number() == ado::Error::kConnectionFailure,
            "parse raised error number " + std::to_string(e.number()));
    return std::nullopt;
  }
}

QString Quoted(const QString& value) {
  return QLatin1Char('"') + QString(value).replace(QLatin1String("\""), QLatin1String("\"\"")) +
         QLatin1Char('"');
}

void CheckParsed(const QString& text, const ado::ConnectionText& c) {
  FUZZ_REQUIRE(!c.pairs().empty(), "parse accepted " + Show(text) + " with no pairs");
  QString again;
  for (const auto& [key, value] : c.pairs()) {
    FUZZ_REQUIRE(!key.isEmpty() && key == key.trimmed() && !key.contains(QLatin1Char('=')) &&
                !key.contains(QLatin1Char(';')),
            "parse of " + Show(text) + " gave the key " + Show(key));
    // value() finds the first pair of a key, in any letter case (ASCII case
    // here: keys are ASCII words, and Unicode case mapping is not one to one).
    bool ascii = true;
    for (const QChar ch : key) ascii = ascii && ch.unicode() < 0x80;
    for (const auto& [k, v] : c.pairs()) {
      if (k.compare(key, Qt::CaseInsensitive) != 0) continue;
      FUZZ_REQUIRE(c.value(key) == v && (!ascii || (c.value(key.toLower()) == v && c.value(key.toUpper()) == v)),
                   "value(" + Show(key) + ") is not the first pair's value");
      break;
    }
    again += key + QLatin1Char('=') + Quoted(value) + QLatin1Char(';');
  }
  const auto reread = TryParse(again);
  FUZZ_REQUIRE(reread && reread->pairs() == c.pairs(),
          "the pairs of " + Show(text) + " read differently when quoted: " + Show(again));
}

void CheckEmbedded(const QString& dir, const QString& catalog) {
  const QString text = ado::ConnectionText::embedded(dir, catalog);
  const auto c = TryParse(text);
  FUZZ_REQUIRE(c.has_value(), "embedded(" + Show(dir) + ", " + Show(catalog) + ") does not parse: " + Show(text));
  FUZZ_REQUIRE(c->pairs().size() == 3 && c->isEmbedded() &&
              c->value(QStringLiteral("Data Source")) == dir &&
              c->value(QStringLiteral("Initial Catalog")) == catalog,
          "embedded(" + Show(dir) + ", " + Show(catalog) + ") reads back differently: " + Show(text));
}

}  // namespace

void CheckConnectionText(Input data) {
  const QByteArray bytes = Bytes(data);
  const qsizetype nul = bytes.indexOf('\0');
  if (nul < 0) {
    const QString text = QString::fromUtf8(bytes);
    if (const auto c = TryParse(text)) CheckParsed(text, *c);
    return;
  }
  // "folder NUL catalog": the texts the host builds for a store.
  CheckEmbedded(QString::fromUtf8(bytes.left(nul)), QString::fromUtf8(bytes.mid(nul + 1)));
}

}  // namespace modora::fuzz
