/*
 * Wraps the process's default SQLite VFS so that every file call is forwarded unchanged, except
 * that writes, truncates, syncs and deletes first pass through Tick. InstallKillingVfs copies the
 * default VFS, replaces xOpen and xDelete, and registers the copy as the default; Open then wraps
 * each real file in a ShimFile whose methods forward to it. Once ArmKillingVfs has run, Tick
 * counts operations and raises SIGKILL when its countdown reaches zero. The state is process-wide
 * and shared by every connection opened through the VFS.
 */
#include "support/crash/KillingVfs.h"

#include <sqlite3.h>

#include <csignal>
#include <cstring>

namespace modora::test {
namespace {

// A VFS is process-wide by nature; this state belongs to the test harness only.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;
bool g_armed = false;
// If this starts at zero or below, the decrement never lands on zero, so the VFS only counts.
int g_countdown = 0;
int g_count = 0;

// Armed with 3: the first two operations pass, and the third is counted and raises SIGKILL before
// the real call runs.
void Tick() {
  if (!g_armed) return;
  ++g_count;
  // SIGKILL cannot be caught, so no destructor, atexit handler or further file call runs after
  // this.
  if (--g_countdown == 0) raise(SIGKILL);
}

// base comes first, so the pointer SQLite holds is also a ShimFile*. The real file object lives
// directly after it in the same allocation.
struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  Tick();
  return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  Tick();
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  Tick();
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** p) { return Real(f)->pMethods->xShmMap(Real(f), i, sz, ext, p); }
int ShmLock(sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(f);
  // shim + 1 is the first byte past the ShimFile, inside the extra szOsFile bytes
  // InstallKillingVfs reserved.
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  const int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
  // A null pMethods tells SQLite not to call xClose on a file that failed to open.
  f->pMethods = (rc == SQLITE_OK && shim->real->pMethods != nullptr) ? &g_methods : nullptr;
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  Tick();
  return g_real->xDelete(g_real, name, syncDir);
}

}  // namespace

void InstallKillingVfs() {
  // A second call does nothing, so the registered copy is never found as the default and wrapped
  // around itself.
  if (g_real != nullptr) return;
  g_real = sqlite3_vfs_find(nullptr);
  g_vfs = *g_real;
  g_vfs.zName = "modora-killing";
  // Each file allocation holds the ShimFile and, behind it, the real VFS's file object.
  g_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
  g_vfs.xOpen = Open;
  g_vfs.xDelete = Delete;
  std::memset(&g_methods, 0, sizeof g_methods);
  g_methods.iVersion = 3;
  g_methods.xClose = Close;
  g_methods.xRead = Read;
  g_methods.xWrite = Write;
  g_methods.xTruncate = Truncate;
  g_methods.xSync = Sync;
  g_methods.xFileSize = FileSize;
  g_methods.xLock = Lock;
  g_methods.xUnlock = Unlock;
  g_methods.xCheckReservedLock = CheckReserved;
  g_methods.xFileControl = FileControl;
  g_methods.xSectorSize = SectorSize;
  g_methods.xDeviceCharacteristics = DeviceCharacteristics;
  g_methods.xShmMap = ShmMap;
  g_methods.xShmLock = ShmLock;
  g_methods.xShmBarrier = ShmBarrier;
  g_methods.xShmUnmap = ShmUnmap;
  g_methods.xFetch = Fetch;
  g_methods.xUnfetch = Unfetch;
  // The 1 makes it the default, so connections opened afterwards use it.
  sqlite3_vfs_register(&g_vfs, 1);
}

void ArmKillingVfs(int n) {
  g_count = 0;
  g_countdown = n;
  g_armed = true;
}

// Count and countdown keep their values; Tick ignores operations until the next arm.
void DisarmKillingVfs() { g_armed = false; }
int KillingVfsOperations() { return g_count; }

}  // namespace modora::test
