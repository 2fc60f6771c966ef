/*
 * Builds an error whose what() text is its number, a space, then its description.
 */
#include <modora/ado/Error.h>

namespace modora::ado {

Error::Error(long number, QString description, int nativeError)
    : number_(number), description_(std::move(description)), nativeError_(nativeError),
      what_(QStringLiteral("%1 %2").arg(number_).arg(description_).toStdString()) {}

}  // namespace modora::ado
