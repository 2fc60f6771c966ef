// A test-only SQLite VFS that kills its own process (SIGKILL) just before the
// n-th file-system write, sync, truncate or delete after it is armed. Used to
// show that a commit is all or nothing whatever instant the process dies.
#pragma once

namespace modora::test {

// Registers the VFS as the process's default. Call before opening connections.
void InstallKillingVfs();
// From now on count writes, syncs, truncates and deletes; die before the n-th (n >= 1).
void ArmKillingVfs(int n);
void DisarmKillingVfs();
// Operations counted since the VFS was armed.
int KillingVfsOperations();

}  // namespace modora::test
