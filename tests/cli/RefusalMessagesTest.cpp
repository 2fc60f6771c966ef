// What the command line says when it cannot do what it was asked: an unknown
// account set, a store that cannot be opened, output that cannot be written.
// Each is one message on stderr and exit 1, never an empty result with exit 0.
#include <gtest/gtest.h>

#include <QFile>

#include "support/QtPrinters.h"
#include "cli/DemoStoreSuite.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace modora {
namespace {

using test::RunModora;

class CliRefusals : public test::DemoStoreSuite {};

// Every command that works with one account set, with what else it needs.
const QStringList kAccountCommands[] = {
    {"started"},
    {"history"},
    {"list"},
    {"console"},
    {"start", "--subsystem", "AR", "--date", "2005-03-01", "--yes"},
    {"cancel", "--subsystem", "FA", "--yes"},
    {"redate", "--subsystem", "FA", "--date", "2005-02-01", "--yes"},
};

TEST_F(CliRefusals, AnUnknownAccountSetIsNamedByEveryCommand) {
  struct Language {
    QString lang;
    QString says;   // before the code
    QString after;  // after it
  } const languages[] = {
      {"en", "There is no account set ", " in this store."},
      {"zh_CN", QString::fromUtf8("此数据库中没有账套"), QString::fromUtf8("！")},
  };
  for (const QStringList& command : kAccountCommands) {
    for (const Language& l : languages) {
      for (const QString& code : {QStringLiteral("999"), QStringLiteral("0'1")}) {
        const QString what = command.first() + ' ' + l.lang + ' ' + code;
        const auto r = RunModora(QStringList{command.first(), "--data", data(), "--admin", "--lang",
                                             l.lang, "--account", code} +
                                 command.mid(1));
        EXPECT_EQ(r.exitCode, 1) << what.toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, "") << what.toStdString();
        EXPECT_EQ(r.err, "modora " + command.first() + ": " + l.says + code + l.after + '\n')
            << what.toStdString();
      }
    }
  }
}

// A folder that holds no store is said to be one, by every command alike,
// with the driver's reason and no error number glued to it; never as a login
// without rights.
TEST_F(CliRefusals, AStoreThatCannotBeOpenedIsNamedAsSuch) {
  const QString missing = data() + "/nope";
  for (const QStringList& command : kAccountCommands) {
    for (const bool admin : {false, true}) {
      QStringList args{command.first(), "--data", missing, "--lang", "en", "--account", "001"};
      if (admin) args << "--admin";
      const auto r = RunModora(args + command.mid(1));
      const std::string what = (args + command.mid(1)).join(' ').toStdString();
      EXPECT_EQ(r.exitCode, 1) << what << ": " << r.err.toStdString();
      EXPECT_TRUE(r.err.startsWith("modora " + command.first() + ": cannot open the store: "))
          << what << ": " << r.err.toStdString();
      EXPECT_EQ(r.err.count('\n'), 1) << what << ": " << r.err.toStdString();
      EXPECT_FALSE(r.err.contains("administrator")) << what << ": " << r.err.toStdString();
      EXPECT_FALSE(r.err.contains("-2147")) << what << ": " << r.err.toStdString();
    }
  }
}

// Output lost on a full disk is a failure with a message, whatever printed it.
TEST_F(CliRefusals, OutputThatCannotBeWrittenIsAFailure) {
  const QStringList cases[] = {
      {"list", "--data", data(), "--admin", "--account", "001"},
      {"list", "--data", data(), "--admin", "--account", "001", "--json"},
      {"started", "--data", data(), "--account", "001"},
      {"history", "--data", data(), "--account", "001"},
      {"--help"},
      {"started", "--help"},
  };
  for (const QStringList& args : cases) {
    const auto r = test::RunProcess(
        "/bin/sh", QStringList{"-c", R"(exec "$0" "$@" > /dev/full)", MODORA_BINARY} + args +
                       QStringList{"--lang", "en"});
    const std::string what = args.join(' ').toStdString();
    EXPECT_EQ(r.exitCode, 1) << what << ": " << r.err.toStdString();
    const QString who = args.first() == "--help" ? "modora" : "modora " + args.first();
    EXPECT_TRUE(r.err.startsWith(who + ": cannot write the output: "))
        << what << ": " << r.err.toStdString();
  }
  const auto zh =
      test::RunProcess("/bin/sh", {"-c", R"(exec "$0" "$@" > /dev/full)", MODORA_BINARY, "started",
                                   "--data", data(), "--account", "001", "--lang", "zh_CN"});
  EXPECT_EQ(zh.exitCode, 1);
  EXPECT_TRUE(zh.err.startsWith(QString::fromUtf8("modora started: 无法写出输出：")))
      << zh.err.toStdString();
}

TEST_F(CliRefusals, ATraceThatCannotBeOpenedStopsTheCommand) {
  const QString targets[] = {data() + "/no-such-folder/trace.jsonl", data()};
  for (const QString& target : targets) {
    const auto r = RunModora({"started", "--data", data(), "--account", "001", "--trace", target});
    EXPECT_EQ(r.exitCode, 1) << target.toStdString();
    EXPECT_EQ(r.out, "") << target.toStdString();
    EXPECT_TRUE(r.err.startsWith("modora started: cannot open the trace file " + target))
        << r.err.toStdString();
  }
}

// A pasted blob in any value is quoted by its first 200 characters and "…".
TEST_F(CliRefusals, AHugeValueIsShortenedInMessages) {
  const QString blob(100000, 'x');
  const QString quoted = QString(200, 'x') + QChar(0x2026);
  const QStringList cases[] = {
      {"started", "--data", data(), "--account", blob},
      {"list", "--data", data(), "--admin", "--account", blob},
      {"start", "--data", data(), "--admin", "--account", "001", "--subsystem", "AR", "--date",
       blob},
      {"start", "--data", data(), "--admin", "--account", "001", "--subsystem", blob, "--date",
       "2005-03-01", "--yes"},
      {"history", "--data", data(), "--account", "001", "--since", blob},
      {"started", "--lang", blob},
      {blob},
  };
  for (const QStringList& args : cases) {
    const auto r = RunModora(args);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(quoted)) << r.err.left(300).toStdString();
    EXPECT_LT(r.err.size(), 2000) << r.err.left(300).toStdString();
  }
}

TEST_F(CliRefusals, StartedPrintsJson) {
  struct Case {
    QString account;
    QString out;
  } const cases[] = {{"001", "[\"FA\",\"GL\"]\n"}, {"003", "[\"GL\",\"IA\"]\n"}};
  for (const Case& c : cases) {
    const auto r = RunModora({"started", "--data", data(), "--account", c.account, "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, c.out);
  }
}

TEST_F(CliRefusals, InitDemoHelpListsOnlyTheOptionsItUses) {
  const auto r = RunModora({"init-demo", "--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.out.contains("--data")) << r.out.toStdString();
  for (const char* unused :
       {"--conn", "--user", "--admin", "--older", "--yes", "--trace", "--lock-age"})
    EXPECT_FALSE(r.out.contains(unused)) << unused << " in\n" << r.out.toStdString();
  // The other commands still list them all.
  EXPECT_TRUE(RunModora({"list", "--help"}).out.contains("--lock-age"));
}

}  // namespace
}  // namespace modora
