// Runs one transaction over klsystem and an account database of the store in
// argv[1] and dies before the argv[2]-th file-system operation of its commit.
// Exit 0 ("committed") when the commit needed fewer operations.
#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>

#include <cstdio>
#include <cstdlib>

#include "support/crash/KillingVfs.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  modora::test::InstallKillingVfs();
  try {
    modora::ado::Connection c;
    c.open(modora::ado::ConnectionText::embedded(QString::fromLocal8Bit(argv[1]), QStringLiteral("KLSystem")));
    c.beginTrans();
    c.execute(QStringLiteral("update klsystem..UA_Account set iMonth=iMonth+1"));
    c.execute(QStringLiteral("update KLDATA_001_2005..GL_mend set bflag=1 update KLDATA_001_2005..AccInformation set cValue='changed'"));
    modora::test::ArmKillingVfs(std::atoi(argv[2]));
    c.commitTrans();
    modora::test::DisarmKillingVfs();
    std::printf("committed after %d operations\n", modora::test::KillingVfsOperations());
    return 0;
  } catch (const modora::ado::Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
