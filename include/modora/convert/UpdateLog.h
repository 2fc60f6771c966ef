// The conversion log "UpdateIA.log": one line per call — the date and time in
// the system's default form, ":", the message, CR LF — in Unicode (UTF-16LE
// with a byte-order mark), created when missing and appended to otherwise.
// The console's start of the supply chain writes to it too.
#pragma once

#include <QString>

namespace modora::convert {

// Writes one line through the host's file-system object into the component's
// folder; when that cannot be written, into the user's state folder. Returns
// the path written, or the empty text when no line could be written — a log
// that cannot be written never stops the caller. Never throws.
QString WriteUpdateLog(const QString& message);

}  // namespace modora::convert
