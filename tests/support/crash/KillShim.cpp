// A test-only library loaded with LD_PRELOAD into a program under test (the
// modora program itself, unchanged). Before main() runs it makes the killing
// VFS the process's default SQLite VFS when the environment asks for it:
//
//   MODORA_KILL_AT=n      die (SIGKILL) just before the n-th file-system write,
//                         sync, truncate or delete of the whole run (n >= 1)
//   MODORA_KILL_COUNT=F   count those operations and write the total to file F
//                         when the program ends normally
//
// Without either variable the library does nothing. It is never linked into
// the product.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "support/crash/KillingVfs.h"

namespace {

void WriteCount() {
  const char* file = std::getenv("MODORA_KILL_COUNT");
  if (file == nullptr || *file == '\0') return;
  if (std::FILE* f = std::fopen(file, "w")) {
    std::fprintf(f, "%d\n", modora::test::KillingVfsOperations());
    std::fclose(f);
  }
}

__attribute__((constructor)) void ArmFromEnvironment() {
  const char* at = std::getenv("MODORA_KILL_AT");
  const char* count = std::getenv("MODORA_KILL_COUNT");
  const int n = at != nullptr ? std::atoi(at) : 0;
  const bool counting = count != nullptr && *count != '\0';
  if (n <= 0 && !counting) return;
  modora::test::InstallKillingVfs();
  modora::test::ArmKillingVfs(n > 0 ? n : -1);  // -1: count, never reached
  if (counting) std::atexit(WriteCount);
}

}  // namespace
