// A transaction over klsystem and an account database is all or nothing even
// when the writing process is killed in the middle of its commit.
#include <gtest/gtest.h>

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "support/QtPrinters.h"
#include "support/TempDir.h"
#include "support/TestStore.h"

extern char** environ;

namespace modora {
namespace {

// Runs the crash writer on `dir`; returns true when it was killed.
bool RunWriter(const QString& dir, int killAt) {
  const QByteArray exe = MODORA_CRASH_WRITER;
  const QByteArray d = QFile::encodeName(dir);
  const QByteArray n = QByteArray::number(killAt);
  char* argv[] = {const_cast<char*>(exe.constData()), const_cast<char*>(d.constData()),
                  const_cast<char*>(n.constData()), nullptr};
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  EXPECT_EQ(posix_spawn(&pid, exe.constData(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) {
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    return true;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer failed at " << killAt;
  return false;
}

void CopyFolder(const QString& from, const QString& to) {
  for (const QString& f : QDir(from).entryList(QDir::Files)) QFile::copy(from + "/" + f, to + "/" + f);
}

TEST(CrashAtomicity, KilledCommitLeavesAllOrNothing) {
  test::TestStore tpl({"KLDATA_001_2005"});
  tpl.exec("insert klsystem..UA_Account(cAcc_Id,iYear,iMonth) values('001',2005,1)");
  for (int p = 0; p <= 12; ++p) tpl.exec(QStringLiteral("insert KLDATA_001_2005..GL_mend(iPeriod,bflag) values(%1,0)").arg(p));
  tpl.exec("insert KLDATA_001_2005..AccInformation(cSysID,cName,cValue) values('GL','x','before')");
  tpl.connection().close();

  int killed = 0;
  bool committed = false;
  for (int at = 1; at < 500 && !committed; ++at) {
    test::TempDir run;
    CopyFolder(tpl.dir(), run.path());
    committed = !RunWriter(run.path(), at);
    if (!committed) ++killed;
    // Reopen as the next user would: SQLite rolls hot journals back or forward.
    ado::Connection c;
    c.open(ado::ConnectionText::embedded(run.path(), "KLSystem"));
    const auto month = c.openRecordset("select iMonth from klsystem..UA_Account").field(0).toInt();
    const auto flags = c.openRecordset("select count(*) from KLDATA_001_2005..GL_mend where bflag=1").field(0).toInt();
    const auto value = c.openRecordset("select cValue from KLDATA_001_2005..AccInformation").field(0).toText();
    const bool none = month == 1 && flags == 0 && value == "before";
    const bool all = month == 2 && flags == 13 && value == "changed";
    EXPECT_TRUE(none || all) << "kill point " << at << ": month " << month << ", flags " << flags;
    if (committed) {
      EXPECT_TRUE(all);
    }
    // And the store takes the next change: whatever journals the kill left are
    // either rolled back or recognised as belonging to a finished commit.
    c.beginTrans();
    c.execute("update klsystem..UA_Account set iMonth=iMonth update KLDATA_001_2005..GL_mend set bflag=bflag");
    c.commitTrans();
    c.close();
    // No super-journal outlives the kill: the next opening removes what the
    // reopening above left (an empty one only once it is a minute old).
    const QDir folder(run.path());
    for (const QString& f : folder.entryList({"*-mj*"}, QDir::Files)) {
      QFile mj(folder.absoluteFilePath(f));
      ASSERT_TRUE(mj.open(QIODevice::ReadWrite));
      mj.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                     QFileDevice::FileModificationTime);
    }
    c.open(ado::ConnectionText::embedded(run.path(), "KLSystem"));
    EXPECT_EQ(folder.entryList({"*-mj*"}, QDir::Files), QStringList()) << "kill point " << at;
  }
  EXPECT_TRUE(committed);
  EXPECT_GT(killed, 5);  // the harness really reached the commit's writes
}

}  // namespace
}  // namespace modora
