/*
 * Parses a compiled translation buffer into a hash from message id to translation. ReadQmMessages
 * checks the sixteen-byte header, then walks sections, each a tag byte, a big-endian 32-bit length
 * and that many bytes. Only the messages section is parsed, through its own Reader whose end is
 * the section's end, so a message cannot run into the next section. ReadMessage consumes tags up
 * to the end tag and keeps the UTF-8 source text as the id and the first UTF-16 translation. A
 * short read or an unknown tag anywhere discards everything read so far.
 */
#include "entry/QmFile.h"

#include <QtEndian>
#include <array>
#include <cstdint>

namespace modora::entry {
namespace {

constexpr std::array<uint8_t, 16> kMagic{0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                         0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};

// Sections of the file and tags inside one message.
constexpr uint8_t kMessagesSection = 0x69;

enum Tag : uint8_t {
  kEnd = 1,
  kSourceText16 = 2,
  kTranslation = 3,
  kContext16 = 4,
  kObsolete1 = 5,
  kSourceText = 6,
  kContext = 7,
  kComment = 8,
};

// A translation length with every bit set marks a message without a translation; no text bytes
// follow it.
constexpr uint32_t kNullTranslation = 0xffffffffu;

// A cursor over the data that fails instead of reading past its end.
class Reader {
 public:
  explicit Reader(QByteArrayView data) : data_(data) {}

  bool atEnd() const { return pos_ == data_.size(); }

  bool byte(uint8_t* out) {
    if (data_.size() - pos_ < 1) return false;
    *out = static_cast<uint8_t>(data_[pos_++]);
    return true;
  }

  // Reads the next four bytes high byte first, so 00 00 01 02 gives 258; a failed read leaves the
  // position where it was.
  bool u32(uint32_t* out) {
    if (data_.size() - pos_ < 4) return false;
    *out = qFromBigEndian<uint32_t>(data_.data() + pos_);
    pos_ += 4;
    return true;
  }

  // The remaining size is compared as 64 bits, so a length near four billion is refused instead of
  // being cast to a negative slice length.
  bool bytes(uint32_t length, QByteArrayView* out) {
    if (static_cast<uint64_t>(data_.size() - pos_) < length) return false;
    *out = data_.sliced(pos_, static_cast<qsizetype>(length));
    pos_ += static_cast<qsizetype>(length);
    return true;
  }

 private:
  QByteArrayView data_;
  qsizetype pos_ = 0;
};

// Each byte pair becomes one UTF-16 unit, high byte first.
QString FromUtf16BigEndian(QByteArrayView bytes) {
  QString s(bytes.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < s.size(); ++i)
    s[i] = QChar(qFromBigEndian<char16_t>(bytes.data() + 2 * i));
  return s;
}

struct Message {
  std::optional<QString> id;
  std::optional<QString> translation;
};

// One message, up to and including its end tag.
bool ReadMessage(Reader& in, Message* msg) {
  for (;;) {
    uint8_t tag = 0;
    if (!in.byte(&tag)) return false;
    switch (tag) {
      case kEnd:
        return true;
      case kObsolete1: {
        uint32_t ignored = 0;
        if (!in.u32(&ignored)) return false;
        break;
      }
      case kTranslation: {
        uint32_t length = 0;
        if (!in.u32(&length)) return false;
        if (length == kNullTranslation) break;
        QByteArrayView text;
        // An odd length cannot hold whole UTF-16 units, so the message is rejected.
        if (length % 2 != 0 || !in.bytes(length, &text)) return false;
        // Later translations are plural forms; the catalogue has none.
        if (!msg->translation) msg->translation = FromUtf16BigEndian(text);
        break;
      }
      case kSourceText:
      case kSourceText16:
      case kContext:
      case kContext16:
      case kComment: {
        uint32_t length = 0;
        QByteArrayView text;
        if (!in.u32(&length) || !in.bytes(length, &text)) return false;
        // Only the UTF-8 source text becomes the id; the 16-bit source text, the contexts and the
        // comment are read just to step over them.
        if (tag == kSourceText) msg->id = QString::fromUtf8(text);
        break;
      }
      default:
        return false;
    }
  }
}

}  // namespace

std::optional<QHash<QString, QString>> ReadQmMessages(QByteArrayView data) {
  Reader file(data);
  QByteArrayView magic;
  if (!file.bytes(kMagic.size(), &magic) ||
      magic != QByteArrayView(kMagic.data(), static_cast<qsizetype>(kMagic.size())))
    return std::nullopt;

  QHash<QString, QString> texts;
  while (!file.atEnd()) {
    uint8_t section = 0;
    uint32_t length = 0;
    QByteArrayView body;
    if (!file.byte(&section) || !file.u32(&length) || !file.bytes(length, &body))
      return std::nullopt;
    // Other sections are stepped over whole, since their length is already consumed.
    if (section != kMessagesSection) continue;
    Reader messages(body);
    while (!messages.atEnd()) {
      Message msg;
      if (!ReadMessage(messages, &msg)) return std::nullopt;
      // A later message with the same id replaces the earlier one.
      if (msg.id && msg.translation) texts.insert(*msg.id, *msg.translation);
    }
  }
  return texts;
}

}  // namespace modora::entry
