/*
 * Checks MessageCatalogue::fill, which puts the n-th argument in place of {n}, in three ways:
 * against a table of edge cases, against an independent regular-expression fill on random
 * patterns, and on very large inputs. Both readings keep one rule: only digits in braces form a
 * placeholder. An index without an argument stays as written, and substituted text is never
 * scanned again.
 */
#include <gtest/gtest.h>

#include <modora/entry/MessageCatalogue.h>

#include <QRegularExpression>
#include <random>

#include "support/QtPrinters.h"

using modora::entry::MessageCatalogue;

namespace {

// A second, independent reading of the placeholder rules: {digits} with an
// argument at that index, matched left to right without overlap.
QString ReferenceFill(const QString& pattern, const QStringList& args) {
  static const QRegularExpression kPlaceholder(QStringLiteral("\\{(\\d+)\\}"));
  QString out;
  qsizetype last = 0;
  for (const auto& m : kPlaceholder.globalMatch(pattern)) {
    out += pattern.mid(last, m.capturedStart() - last);
    const QString digits = m.captured(1);
    bool ok = false;
    // More than 18 digits counts as no argument without parsing; 18 digits always fit in a
    // qlonglong.
    const qlonglong index = digits.size() <= 18 ? digits.toLongLong(&ok) : -1;
    // The pattern admits no sign, so only the upper bound needs checking.
    out += ok && index < args.size() ? args[static_cast<qsizetype>(index)] : m.captured();
    last = m.capturedEnd();
  }
  return out + pattern.mid(last);
}

}  // namespace

// Leading zeros are accepted, so {00} is argument 0. Unmatched braces and indexes with no argument
// pass through unchanged.
TEST(Fill, Cases) {
  const QStringList ab{"a", "b"};
  const struct {
    const char* pattern;
    QStringList args;
    const char* expected;
  } kCases[] = {
      {"", ab, ""},
      {"no placeholders", ab, "no placeholders"},
      {"{0}", {}, "{0}"},
      {"{0}-{1}-{2}", ab, "a-b-{2}"},
      {"{1}{0}{1}", ab, "bab"},
      {"{0}", {"a", "b", "c"}, "a"},
      {"{00}/{01}", ab, "a/b"},
      {"{", ab, "{"},
      {"}", ab, "}"},
      {"{}", ab, "{}"},
      {"{{}}", ab, "{{}}"},
      {"{{0}}", ab, "{a}"},
      {"{0}}", ab, "a}"},
      {"{{{1}", ab, "{{b"},
      {"{0", ab, "{0"},
      {"{1{0}", ab, "{1a"},
      {"{x}", ab, "{x}"},
      {"{-1}", ab, "{-1}"},
      {"{ 0}", ab, "{ 0}"},
      {"{0 }", ab, "{0 }"},
      {"{+1}", ab, "{+1}"},
      {"{０}", ab, "{０}"},  // a full-width digit is no digit here
      {"{2}", ab, "{2}"},
      {"{99999999999}", ab, "{99999999999}"},
      {"{18446744073709551617}", ab, "{18446744073709551617}"},
      {"{0000000000000000000000000001}", ab, "b"},
      {"必须先启用{0}！{1}", {"总账", "应收"}, "必须先启用总账！应收"},
      // One pass: text that came from an argument is not expanded again.
      {"{0}{1}", {"{1}", "x"}, "{1}x"},
      {"{0}", {"{0}"}, "{0}"},
      {"[{0}]", {""}, "[]"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(MessageCatalogue::fill(QString::fromUtf8(c.pattern), c.args), QString::fromUtf8(c.expected))
        << c.pattern;
}

// The fixed seed repeats the same 5000 patterns, of length 0 to 23, on every run. Arguments that
// look like placeholders would expose a second expansion pass.
TEST(Fill, AgreesWithReferenceOnRandomBraceSoup) {
  const QString alphabet = QString::fromUtf8("{{}}0129x总");
  const QStringList args{"A", "{1}", "", "{0}{0}"};
  std::mt19937 random(20050301);
  for (int round = 0; round < 5000; ++round) {
    QString pattern;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) pattern += alphabet[static_cast<qsizetype>(random() % alphabet.size())];
    ASSERT_EQ(MessageCatalogue::fill(pattern, args), ReferenceFill(pattern, args)) << pattern.toStdString();
  }
}

// The last case fills 100000 placeholders with "{0}" and expects the input back, which holds only
// if filling is a single pass.
TEST(Fill, LargeHostileInputsComeBackIntact) {
  const QStringList args{"a"};
  const QString braces(200000, u'{');
  EXPECT_EQ(MessageCatalogue::fill(braces, args), braces);
  const QString hugeIndex = u'{' + QString(200000, u'9') + u'}';
  EXPECT_EQ(MessageCatalogue::fill(hugeIndex, args), hugeIndex);
  const QString unclosed = QStringLiteral("{0").repeated(100000);
  EXPECT_EQ(MessageCatalogue::fill(unclosed, args), unclosed);
  EXPECT_EQ(MessageCatalogue::fill(QStringLiteral("{0}").repeated(100000), {QStringLiteral("{0}")}),
            QStringLiteral("{0}").repeated(100000));
}
