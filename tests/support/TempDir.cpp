/*
 * Makes a uniquely named folder under the system temporary path, throwing std::runtime_error when
 * that cannot be done.
 */
#include "support/TempDir.h"

#include <stdexcept>

namespace modora::test {

TempDir::TempDir() : dir_(QDir::tempPath() + QStringLiteral("/modora-test-XXXXXX")) {
  if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
  path_ = dir_.path();
}

}  // namespace modora::test
