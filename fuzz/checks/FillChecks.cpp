// MessageCatalogue::fill: the pattern is read once; an argument's text is
// put in as it is and never read as part of the pattern.

#include "checks/Support.h"

#include <modora/entry/MessageCatalogue.h>

#include <QRegularExpression>

namespace modora::fuzz {
namespace {

constexpr char16_t kFirstMark = 0xE000;  // private use: marks stand for arguments
constexpr int kMaxArgs = 256;

bool HasMarks(const QString& s) {
  for (const QChar c : s)
    if (c.unicode() >= kFirstMark && c.unicode() < kFirstMark + kMaxArgs) return true;
  return false;
}

// "{n}" where n (any number of digits) names one of `count` arguments.
bool NamesAnArgument(QStringView digits, qsizetype count) {
  while (digits.size() > 1 && digits.front() == u'0') digits = digits.sliced(1);
  bool ok = false;
  const qsizetype n = digits.size() <= 9 ? digits.toLongLong(&ok) : -1;
  return ok && n < count;
}

}  // namespace

void CheckFill(Input data) {
  const auto parts = Parts(data);
  const QString pattern = QString::fromUtf8(parts[0]);
  QStringList args;
  for (size_t i = 1; i < parts.size() && args.size() < kMaxArgs; ++i) args << QString::fromUtf8(parts[i]);

  FUZZ_REQUIRE(entry::MessageCatalogue::fill(pattern, {}) == pattern,
          "fill without arguments changed " + Show(pattern));
  if (HasMarks(pattern)) return;

  // Each argument replaced by a one-character mark: the filled text shows
  // where arguments went. Filling the real arguments must give that text with
  // each mark replaced by its argument, whatever the arguments hold.
  QStringList marks;
  for (qsizetype i = 0; i < args.size(); ++i) marks << QString(QChar(static_cast<char16_t>(kFirstMark + i)));
  const QString shape = entry::MessageCatalogue::fill(pattern, marks);
  FUZZ_REQUIRE(shape.size() <= pattern.size(), "filling one-character arguments grew " + Show(pattern));

  QString expected;
  for (const QChar c : shape) {
    const int k = c.unicode() - kFirstMark;
    expected += (k >= 0 && k < args.size()) ? args[k] : QString(c);
  }
  const QString filled = entry::MessageCatalogue::fill(pattern, args);
  FUZZ_REQUIRE(filled == expected, "fill(" + Show(pattern) + ") with " + std::to_string(args.size()) +
                                  " arguments read an argument again: " + Show(filled));

  // Every placeholder that names an argument was filled.
  static const QRegularExpression kPlaceholder(QStringLiteral("\\{([0-9]+)\\}"));
  for (auto it = kPlaceholder.globalMatch(shape); it.hasNext();) {
    const auto m = it.next();
    FUZZ_REQUIRE(!NamesAnArgument(m.capturedView(1), args.size()),
            "fill(" + Show(pattern) + ") left the placeholder " + Show(m.captured(0)));
  }
}

}  // namespace modora::fuzz
