// Reads the messages of a compiled Qt translation file (.qm) made by
// `lrelease -idbased`: for each message, its id (stored as the source text)
// and its first translation.
//
// The reader checks every length against the data, so damaged or hostile
// input gives nullopt and never reads outside it. Messages without an id or
// without a translation are skipped; of two messages with the same id the
// later one counts.
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>

namespace modora::entry {

std::optional<QHash<QString, QString>> ReadQmMessages(QByteArrayView data);

}  // namespace modora::entry
