// Helpers of the store tests: a checksum of everything an embedded store
// holds, and the answer of a query as one text.
#pragma once

#include <QByteArray>
#include <QString>

namespace modora::ado {
class Connection;
}

namespace modora::test {

// Every row of every table of every database file, with the type of each
// value. Two stores with the same digest hold the same rows in the same order.
QByteArray StoreDigest(const QString& dir);

// The rows of a query as text: fields joined by '|', rows by ','; a null
// shows as the empty text. Throws ado::Error when the query fails.
QString Answer(ado::Connection& c, const QString& sql);

}  // namespace modora::test
