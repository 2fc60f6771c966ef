// Escaping of values put into XML text: '&', '<' and '>' become entities, and a
// carriage return (which an XML reader would turn into a line feed) a character
// reference. An ordinary code or date comes out unchanged.
#pragma once

#include <QString>

namespace modora::text {

QString XmlEscape(const QString& value);

// Inverse of XmlEscape, also accepting &quot; &apos; and numeric entities.
// Returns false (and leaves *out alone) for a malformed entity.
bool XmlUnescape(const QString& value, QString* out);

}  // namespace modora::text
