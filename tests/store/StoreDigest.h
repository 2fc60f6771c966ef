// A checksum of everything an embedded store holds: every row of every table
// of every database file, with the type of each value. Two stores with the
// same digest hold the same rows in the same order.
#pragma once

#include <QByteArray>
#include <QString>

namespace modora::test {

QByteArray StoreDigest(const QString& dir);

}  // namespace modora::test
