#include <modora/entry/MessageCatalogue.h>

#include "entry/QmFile.h"

#include <QFile>
#include <QStringView>
#include <algorithm>
#include <utility>

namespace modora::entry {
namespace {

QString ResourcePath(MessageCatalogue::Language language) {
  switch (language) {
    case MessageCatalogue::Language::Chinese:
      return QStringLiteral(":/modora/i18n/modora_zh_CN.qm");
    case MessageCatalogue::Language::English:
      return QStringLiteral(":/modora/i18n/modora_en.qm");
  }
  return {};
}

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

MessageCatalogue::MessageCatalogue(Language language, QHash<QString, QString> texts)
    : language_(language), texts_(std::move(texts)) {}

MessageCatalogue MessageCatalogue::load(Language language) {
  QFile file(ResourcePath(language));
  if (!file.open(QIODevice::ReadOnly)) return MessageCatalogue(language, {});
  const QByteArray data = file.readAll();
  return MessageCatalogue(language, ReadQmMessages(data).value_or(QHash<QString, QString>{}));
}

QString MessageCatalogue::text(const QString& key) const { return texts_.value(key, key); }

QString MessageCatalogue::format(const QString& key, const QStringList& args) const {
  return fill(text(key), args);
}

QString MessageCatalogue::fill(const QString& pattern, const QStringList& args) {
  const QStringView in(pattern);
  const qsizetype n = in.size();
  QString out;
  out.reserve(n);
  qsizetype i = 0;
  while (i < n) {
    const qsizetype open = in.indexOf(u'{', i);
    if (open < 0) {
      out += in.sliced(i);
      break;
    }
    out += in.sliced(i, open - i);

    // Digits after the brace. Once the number reaches args.size() it stays
    // out of range, so it cannot overflow however many digits follow.
    qsizetype j = open + 1;
    qsizetype index = 0;
    bool inRange = true;
    while (j < n && IsAsciiDigit(in[j])) {
      if (inRange) {
        index = index * 10 + (in[j].unicode() - u'0');
        inRange = index < args.size();
      }
      ++j;
    }
    if (j > open + 1 && j < n && in[j] == u'}' && inRange) {
      out += args[index];
      i = j + 1;
    } else {
      // Not a placeholder we can fill: keep the brace and the digits. The
      // character at j is neither a digit nor part of a placeholder opened
      // before it, so scanning resumes there.
      out += in.sliced(open, j - open);
      i = j;
    }
  }
  return out;
}

QStringList MessageCatalogue::keys() const {
  QStringList list = texts_.keys();
  std::sort(list.begin(), list.end());
  return list;
}

std::optional<MessageCatalogue::Language> ParseLanguage(const QString& name) {
  const auto is = [&name](QLatin1String candidate) {
    return name.compare(candidate, Qt::CaseInsensitive) == 0;
  };
  if (is(QLatin1String("zh_CN")) || is(QLatin1String("zh")) || is(QLatin1String("cn")))
    return MessageCatalogue::Language::Chinese;
  if (is(QLatin1String("en")) || is(QLatin1String("en_US"))) return MessageCatalogue::Language::English;
  return std::nullopt;
}

}  // namespace modora::entry
