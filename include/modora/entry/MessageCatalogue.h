// The message catalogue: every caption, column heading, toolbar text and
// message the component shows, in Chinese and in English, looked up by key.
//
// The suite names its texts "Ledra.AA.SysStart." + name. Keys are compared
// exactly: "(Param1)" suffixes, letter case and a trailing blank are part of
// a key ("...Not_Enough_Restraint_Condition " and the same without the blank
// are two keys). Texts that the standalone host shows and that are not keys
// of the suite use keys "Modora.Host." + name in the same catalogue.
//
// The texts live in translations/modora_zh_CN.ts and translations/modora_en.ts
// (Qt Linguist files, id-based: the message id is the full key). The build
// compiles them into .qm files embedded in libmodora; load() reads those.
//
// Parameters are written {0}, {1}, ...: {n} stands for args[n]. The Chinese
// texts reproduce the suite's own exactly, blanks included, so a filled text
// equals the concatenation the suite composes.
//
// A catalogue is an immutable value; copies are cheap and may be read from
// any thread.
#pragma once

#include <QHash>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <optional>

namespace modora::entry {

// Key prefixes: keys of the suite, and the host's own texts.
inline constexpr QLatin1String kSuiteKeyPrefix{"Ledra.AA.SysStart."};
inline constexpr QLatin1String kHostKeyPrefix{"Modora.Host."};

class MessageCatalogue {
 public:
  enum class Language { Chinese, English };

  // The catalogue of a language, from the embedded .qm. Never throws: a
  // missing or damaged .qm gives an empty catalogue, whose text() is the key.
  static MessageCatalogue load(Language language);

  // The text of a key; a key the catalogue does not know yields the key itself.
  QString text(const QString& key) const;

  // text(key) filled with args (see fill()).
  QString format(const QString& key, const QStringList& args) const;

  // pattern with every {n} replaced by args[n], in one left-to-right pass:
  // text that comes from an argument is never scanned again, so an argument
  // holding "{1}" stays as it is. n is a decimal number ("{00}" is args[0]).
  // A placeholder without an argument, and any brace that does not open a
  // placeholder, stay as written; arguments beyond the placeholders are
  // ignored. Linear in the size of pattern and result, for any input.
  static QString fill(const QString& pattern, const QStringList& args);

  // Every key, sorted; for tests and tools.
  QStringList keys() const;

  Language language() const { return language_; }

 private:
  MessageCatalogue(Language language, QHash<QString, QString> texts);

  Language language_;
  QHash<QString, QString> texts_;
};

// The language of a name: "zh_CN", "zh", "cn" -> Chinese; "en", "en_US" ->
// English; letter case does not matter. nullopt for any other name.
std::optional<MessageCatalogue::Language> ParseLanguage(const QString& name);

}  // namespace modora::entry
