/*
 * Builds small .qm byte images by hand and checks ReadQmMessages against them: exact ids and
 * translations, a record with a null translation left out, damaged files refused, and every cut of
 * the real embedded catalogue's messages read without error or invented entries. U32 writes
 * big-endian lengths, Utf16BigEndian encodes translations, Message lays out one record, and File
 * puts records after the header with a language section and a messages section whose lengths come
 * from the data. ReadQmMessages returns an optional map that is empty when the input is refused.
 */
#include <gtest/gtest.h>

#include "entry/QmFile.h"

#include <QFile>
#include <QtEndian>

#include "support/QtPrinters.h"

using modora::entry::ReadQmMessages;

namespace {

// The 16 header bytes every File begins with; the "wrong magic" case replaces exactly these.
const char kMagic[] = "\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd";

// Four bytes, most significant first; for example U32(5) gives 00 00 00 05.
QByteArray U32(quint32 v) {
  QByteArray b(4, '\0');
  qToBigEndian(v, b.data());
  return b;
}

// Each QChar is written high byte first, so "x" becomes 00 78 and a translation's length field
// counts twice its QString size.
QByteArray Utf16BigEndian(const QString& s) {
  QByteArray b;
  for (const QChar c : s) b += static_cast<char>(c.unicode() >> 8), b += static_cast<char>(c.unicode() & 0xff);
  return b;
}

// A message as lrelease -idbased writes it: translation, comment, id, context, end.
QByteArray Message(const QString& id, const QString& translation) {
  // The comment and context fields are written empty with a zero length, so only the translation
  // and id carry data.
  const QByteArray text = Utf16BigEndian(translation), utf8 = id.toUtf8();
  return '\x03' + U32(static_cast<quint32>(text.size())) + text + '\x08' + U32(0) + '\x06' +
         U32(static_cast<quint32>(utf8.size())) + utf8 + '\x07' + U32(0) + '\x01';
}

// Each length field is set from the bytes that follow it, so a case breaks the file only where it
// means to.
QByteArray File(const QByteArray& messages) {
  const QByteArray language = QByteArray("zh_CN");
  return QByteArray(kMagic, 16) + '\xa7' + U32(static_cast<quint32>(language.size())) + language + '\x69' +
         U32(static_cast<quint32>(messages.size())) + messages;
}

}  // namespace

TEST(QmFile, ReadsIdsAndTranslationsExactly) {
  // A translation length of 0xffffffff with no text bytes after it, then the id "Gap"; the test
  // expects this record to give no entry.
  const QByteArray nullTranslation = QByteArray("\x03\xff\xff\xff\xff", 5) + '\x06' + U32(3) + "Gap" + '\x01';
  const auto texts = ReadQmMessages(
      File(Message("Ledra.AA.SysStart.Not_Enough_Restraint_Condition ", QString::fromUtf8(" 不满足！ ")) +
           nullTranslation + Message("Must_Start_Firstly(Param0)", "x")));
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ(texts->size(), 2);
  // The trailing space in the id and the spaces around the translation must survive, so neither is
  // trimmed.
  EXPECT_EQ(texts->value("Ledra.AA.SysStart.Not_Enough_Restraint_Condition "), QString::fromUtf8(" 不满足！ "));
  EXPECT_EQ(texts->value("Must_Start_Firstly(Param0)"), "x");
  EXPECT_FALSE(texts->contains("Gap"));
}

TEST(QmFile, RejectsDamagedFiles) {
  const QByteArray good = Message("id", "text");
  const struct {
    const char* what;
    QByteArray data;
  } kCases[] = {
      {"empty", {}},
      {"wrong magic", QByteArray(16, 'x') + File(good).mid(16)},
      {"section longer than the file", File(good).chopped(1)},
      {"message without end tag", File(good.chopped(1))},
      {"unknown tag", File('\x42' + good)},
      {"odd translation length", File('\x03' + U32(3) + "abc" + '\x01')},
      {"length beyond the data", File('\x06' + U32(0xfffffff0u) + '\x01')},
  };
  // Any of these cases must make the whole read fail rather than return what was read before the
  // damage.
  for (const auto& c : kCases) EXPECT_FALSE(ReadQmMessages(c.data).has_value()) << c.what;
}

// The messages section of the embedded file, cut at every length (with its
// length field saying so), is read without touching bytes past the cut and
// yields nothing that the whole file does not hold.
TEST(QmFile, EveryCutOfTheEmbeddedMessagesIsSafe) {
  QFile file(QStringLiteral(":/modora/i18n/modora_zh_CN.qm"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();
  const auto all = ReadQmMessages(whole);
  ASSERT_TRUE(all.has_value());
  ASSERT_FALSE(all->isEmpty());

  QByteArray messages;
  // Walks the sections after the 16-byte header, each a tag byte, four length bytes and a body,
  // and keeps the body of the section that File tags as messages.
  for (qsizetype at = 16; at + 5 <= whole.size();) {
    const auto length = static_cast<qsizetype>(qFromBigEndian<quint32>(whole.constData() + at + 1));
    if (whole[at] == '\x69') messages = whole.mid(at + 5, length);
    at += 5 + length;
  }
  ASSERT_FALSE(messages.isEmpty());

  qsizetype complete = 0;
  // File wraps each cut with a length field equal to the cut, so only the message data itself is
  // truncated.
  for (qsizetype cut = 0; cut <= messages.size(); ++cut) {
    const auto part = ReadQmMessages(File(messages.first(cut)));
    if (!part) continue;
    ++complete;
    // Every entry of an accepted partial read must match the whole file's entry for the same id.
    for (auto it = part->cbegin(); it != part->cend(); ++it) ASSERT_EQ(all->value(it.key()), it.value()) << cut;
  }
  EXPECT_GT(complete, 1);  // cuts between messages read as shorter files
  // Rewrapped on its own, the messages section yields the same map as the whole file, so the
  // entries come from that section alone.
  EXPECT_EQ(ReadQmMessages(File(messages)), all);
}
