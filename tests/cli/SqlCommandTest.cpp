// `modora sql` through the real program: its table, JSON and CSV output read
// back, counts and errors with their numbers, scripts of GO batches, the
// refusals, and the SQL Server path against the scripted endpoint.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>
#include <vector>

#include "support/QtPrinters.h"
#include "cli/DemoStoreSuite.h"
#include "support/RunProcess.h"
#include "support/TdsEndpoint.h"
#include "support/TempDir.h"

namespace modora {
namespace {

using test::ProcessResult;
using test::RunModora;

// Rows with Chinese text, a null, an empty text, a value holding a comma,
// quotes and a line break, reals and datetimes (one at midnight).
constexpr char kTable[] =
    "create table T_Sql (id int primary key, name nvarchar(20), note nvarchar(20) null, "
    "amount float, d datetime)\n"
    "GO\n"
    "insert into T_Sql values (1, N'总账管理', null, 1.5, '2005-03-01 00:00:00.000');\n"
    "insert into T_Sql values (2, 'a,\"b\"', 'x\ny', 2, '2005-04-15 13:45:30.500');\n"
    "insert into T_Sql values (3, 'c', '', 0, null)\n";

// The suite's tests only issue updates that set a column to itself, or statements that fail, so
// later checks can rely on T_Sql keeping its three rows and name 'c' for id 3.
class SqlCommand : public test::DemoStoreSuite {
 protected:
  static void SetUpTestSuite() {
    DemoStoreSuite::SetUpTestSuite();
    // The script goes in on stdin through --file -, so setup passes through the GO-batch reader:
    // the create and the inserts run as two batches.
    const auto r = RunModora({"sql", "--data", data(), "--file", "-"}, kTable);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
  // `modora sql ARGS` on the suite's store, in English.
  static ProcessResult sql(const QStringList& args, const QByteArray& input = {}) {
    // The input bytes become the program's stdin.
    return RunModora(QStringList{"sql", "--data", data(), "--lang", "en"} + args, input);
  }
  // The single value `select` returns, as the table shows it.
  static QString scalar(const QString& select) {
    const auto r = sql({"--csv", select});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.split("\r\n").value(1);
  }
  // The QFile closes and flushes when it goes out of scope at return, after the path is taken.
  static QString writeFile(const QString& name, const QByteArray& content) {
    QFile f(file(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return f.fileName();
  }
};

TEST_F(SqlCommand, PrintsATableAlignedByTerminalWidth) {
  const auto r = sql({"select * from T_Sql order by id"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Columns are padded to their widest cell plus two spaces, and a CJK character takes two
  // columns: 总账管理 fills 8, matching the 8 dashes. A line break shows as a space, null as NULL, and
  // an empty text as blanks.
  EXPECT_EQ(r.out,
            "id  name      note  amount  d\n"
            "--  --------  ----  ------  -----------------------\n"
            "1   总账管理  NULL  1.5     2005-03-01 00:00:00.000\n"
            "2   a,\"b\"     x y   2       2005-04-15 13:45:30.500\n"
            "3   c               0       NULL\n"
            "(3 rows)\n");
  // In table mode the counts stay on stdout, leaving stderr empty.
  EXPECT_EQ(r.err, "");
}

TEST_F(SqlCommand, EveryResultInOrderWithItsCount) {
  const auto r =
      sql({"update T_Sql set amount = amount where id <= 2; "
           "select id from T_Sql where id = 3; select id from T_Sql where id > 9"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Each result is set off by a blank line, and a select with no rows still prints its header and
  // "(0 rows)".
  EXPECT_EQ(r.out,
            "(2 rows affected)\n\n"
            "id\n--\n3\n(1 rows)\n\n"
            "id\n--\n(0 rows)\n");
  const auto zh = RunModora({"sql", "--data", data(), "--lang", "zh_CN",
                             "update T_Sql set amount = amount where id = 1; select 1 as n"});
  // The Chinese run keeps the same layout with translated count words.
  EXPECT_EQ(zh.out, "(1 行受影响)\n\nn\n-\n1\n(1 行)\n");
}

TEST_F(SqlCommand, JsonKeepsTypesAndReadsBack) {
  const auto r = sql(
      {"--json", "select * from T_Sql order by id; update T_Sql set amount = amount where id = 3"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // A successful run has no "error" key beside "results".
  const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8()).object();
  EXPECT_FALSE(root.contains("error"));
  const QJsonArray results = root["results"].toArray();
  ASSERT_EQ(results.size(), 2) << r.out.toStdString();
  const QJsonObject set = results[0].toObject();
  EXPECT_EQ(set["columns"].toArray(), (QJsonArray{"id", "name", "note", "amount", "d"}));
  const QJsonArray rows = set["rows"].toArray();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].toArray(), (QJsonArray{1, QString::fromUtf8("总账管理"), QJsonValue::Null, 1.5,
                                           "2005-03-01 00:00:00.000"}));
  EXPECT_EQ(rows[1].toArray(), (QJsonArray{2, "a,\"b\"", "x\ny", 2, "2005-04-15 13:45:30.500"}));
  EXPECT_EQ(rows[2].toArray(), (QJsonArray{3, "c", "", 0, QJsonValue::Null}));
  // The equality above would also accept a matching number, so the id's JSON type is checked
  // separately.
  EXPECT_TRUE(rows[0].toArray()[0].isDouble());  // a number, not "1"
  // A statement without rows appears as an object holding only its affected count.
  EXPECT_EQ(results[1].toObject(), (QJsonObject{{"affected", 1}}));
}

// RFC 4180 records: fields apart by commas, records by CRLF; nullopt for an
// empty unquoted field (null), "" for an empty quoted one.
std::vector<std::vector<std::optional<QString>>> ParseCsv(const QString& text) {
  // Looking past the end yields a null QChar, so peeking after the last character needs no bounds
  // check at the call.
  const auto at = [&](qsizetype i) { return i < text.size() ? text[i] : QChar(); };
  // The field starts as nullopt, meaning nothing seen yet, which is how an empty unquoted field
  // stays null.
  std::vector<std::vector<std::optional<QString>>> records(1);
  std::optional<QString> field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // Inside quotes, two quotes in a row stand for one literal quote.
      if (c == '"' && at(i + 1) == '"') {
        field = *field + '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field = *field + c;
      }
    } else if (c == '"') {
      quoted = true;
      // An opening quote marks the field present even if no text follows, so "" becomes an empty
      // string, not nullopt.
      field = field.value_or(QString());
    } else if (c == ',') {
      records.back().push_back(field);
      field.reset();
    } else if (c == '\r' && at(i + 1) == '\n') {
      records.back().push_back(field);
      field.reset();
      records.emplace_back();
      ++i;
    } else {
      field = field.value_or(QString()) + c;
    }
  }
  // A last record without a closing CRLF is flushed here.
  if (field || !records.back().empty()) records.back().push_back(field);
  // A trailing CRLF opens an empty record that is then dropped: "a\r\n" parses to one record
  // ["a"].
  if (records.back().empty()) records.pop_back();
  return records;
}

TEST_F(SqlCommand, CsvQuotesAsRfc4180AndKeepsCountsOffItsOutput) {
  const auto r =
      sql({"--csv", "select id, name, note from T_Sql order by id; select 7 as \"a,b\""});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  using F = std::optional<QString>;
  // Between result sets, an empty line parses as a record holding one null field.
  const std::vector<std::vector<F>> expected = {
      {"id", "name", "note"},
      {"1", QString::fromUtf8("总账管理"), std::nullopt},
      {"2", "a,\"b\"", "x\ny"},
      {"3", "c", ""},
      {std::nullopt},  // the empty line between result sets
      {"a,b"},
      {"7"},
  };
  EXPECT_EQ(ParseCsv(r.out), expected) << r.out.toStdString();
  // The counts go to stderr, keeping stdout pure CSV.
  EXPECT_EQ(r.err, "(3 rows)\n(1 rows)\n");
}

// A statement that fails ends the run: what ran before it is printed (and
// stays done), then the error with the engine's number, exit 1.
TEST_F(SqlCommand, AnErrorInTheSecondStatementStopsTheRun) {
  // The insert repeats primary key 1, so the run fails at the second statement with the first
  // already done.
  const QString text =
      "update T_Sql set amount = amount where id = 1; "
      "insert into T_Sql values (1, 'dup', null, 0, null); "
      "update T_Sql set name = 'never' where id = 3";
  const QString error = "error 1555: UNIQUE constraint failed: T_Sql.id\n";
  const auto table = sql({text});
  EXPECT_EQ(table.exitCode, 1);
  // The first statement's count is printed before the error, and the error itself goes to stderr.
  EXPECT_EQ(table.out, "(1 rows affected)\n");
  EXPECT_EQ(table.err, error);

  const auto json = sql({"--json", text});
  EXPECT_EQ(json.exitCode, 1);
  const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
  EXPECT_EQ(root["results"].toArray(), (QJsonArray{QJsonObject{{"affected", 1}}}));
  // The error carries both an error number and the engine's native 1555 alongside the message.
  EXPECT_EQ(root["error"].toObject(),
            (QJsonObject{{"number", -2147217873.0},
                         {"native", 1555},
                         {"message", "UNIQUE constraint failed: T_Sql.id"}}));
  EXPECT_EQ(json.err, error);

  const auto csv = sql({"--csv", text});
  EXPECT_EQ(csv.exitCode, 1);
  // In CSV mode, with no result set to print, stdout is empty and the count goes to stderr with
  // the error.
  EXPECT_EQ(csv.out, "");
  EXPECT_EQ(csv.err, "(1 rows affected)\n" + error);

  // A name still at "c" shows the statement after the failure never ran.
  EXPECT_EQ(scalar("select name from T_Sql where id = 3"), "c");  // the third never ran
}

TEST_F(SqlCommand, FileRunsGoBatchesInOrderAndStopsAtTheFirstThatFails) {
  // GO is matched regardless of case and surrounding spaces with CRLF endings, and a statement
  // spread over lines stays one batch; the expected output shows three results.
  const QString ok = writeFile("ok.sql",
                               "select 1 as a\r\ngo\r\n\r\n"
                               "update T_Sql set amount = amount\r\n  where id = 2\r\n  GO  \r\n"
                               "select 2 as b\r\n");
  const auto r = sql({"--file", ok});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, "a\n-\n1\n(1 rows)\n\n(1 rows affected)\n\nb\n-\n2\n(1 rows)\n");

  const QString failing = writeFile("failing.sql",
                                    "select 1 as a\nGO\n\n-- the second batch\n"
                                    "select * from NoSuchTable\nGO\n"
                                    "update T_Sql set name = 'never' where id = 3\n");
  const auto f = sql({"--file", failing});
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_EQ(f.out, "a\n-\n1\n(1 rows)\n");
  // The failing batch's error comes first, then one line naming the batch and saying the rest were
  // skipped.
  EXPECT_EQ(f.err,
            "error 1: no such table: main.NoSuchTable\n"
            "batch 2 (from line 4) failed; the batches after it were not run.\n");
  EXPECT_EQ(scalar("select name from T_Sql where id = 3"), "c");
}

TEST_F(SqlCommand, DatabaseOptionSelectsTheDatabaseAsOneQuotedName) {
  // With --database the query runs in that account database, where GL_mend exists.
  const auto r =
      sql({"--database", "KLDATA_001_2005", "--csv", "select count(*) as n from GL_mend"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.startsWith("n\r\n")) << r.out.toStdString();
  // A name cannot end the statement early: it names a database that is not there.
  const auto hostile = sql({"--database", "KLSystem]; drop table T_Sql; --", "select 1"});
  EXPECT_EQ(hostile.exitCode, 1);
  EXPECT_TRUE(hostile.err.startsWith(
      "error 911: Database 'KLSystem]; drop table T_Sql; --' does not exist"))
      << hostile.err.toStdString();
  EXPECT_EQ(scalar("select count(*) from T_Sql"), "3");
}

TEST_F(SqlCommand, UsageErrorsRunNothing) {
  const QString script = writeFile("usage.sql", "delete from T_Sql");
  const QString notUtf8 = writeFile("gbk.sql", "select '\xd7\xdc\xd5\xcb'");  // GBK text
  const QString blank = writeFile("blank.sql", "\n  \nGO\n");
  // None of these runs anything: a missing or blank statement, both text and --file, two
  // statements, a missing file, a folder, a file that is not UTF-8, a file of only blank batches,
  // two formats, and an empty database name.
  const QStringList cases[] = {
      {},
      {""},
      {"  "},
      {"delete from T_Sql", "--file", script},
      {"delete", "from T_Sql"},
      {"--file", file("missing.sql")},
      {"--file", data()},  // a folder
      {"--file", notUtf8},
      {"--file", blank},
      {"--json", "--csv", "delete from T_Sql"},
      {"--database", "", "delete from T_Sql"},
  };
  for (const QStringList& args : cases) {
    const auto r = sql(args);
    EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_EQ(r.out, "") << args.join(' ').toStdString();
    EXPECT_EQ(r.err.count('\n'), 1) << args.join(' ').toStdString() << ": " << r.err.toStdString();
  }
  // The count staying at 3 shows none of the deletes ran.
  EXPECT_EQ(scalar("select count(*) from T_Sql"), "3");
}

TEST_F(SqlCommand, OnlyAnAdministratorRunsStatements) {
  // A refusal by role exits 1, not the usage status 2, and leaves the table untouched.
  const auto refused = sql({"--user", "clerk", "delete from T_Sql"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_TRUE(refused.err.contains("only an administrator")) << refused.err.toStdString();
  EXPECT_EQ(scalar("select count(*) from T_Sql"), "3");
  for (const QStringList& login :
       {QStringList{"--user", "clerk", "--admin"}, QStringList{"--user", "Admin"}}) {
    const auto r = sql(login + QStringList{"select 1 as n"});
    EXPECT_EQ(r.exitCode, 0) << login.join(' ').toStdString() << ": " << r.err.toStdString();
  }
}

TEST_F(SqlCommand, AStoreThatCannotBeOpenedIsAnErrorNamingTheCause) {
  const QString missing = file("no-such-folder");
  const auto r = RunModora({"sql", "--data", missing, "--lang", "en", "select 1"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  // The message names the folder and says it does not exist.
  EXPECT_EQ(r.err, "modora sql: cannot open the store: The data folder '" + missing +
                       "' does not exist.\n");
  const auto json = RunModora({"sql", "--data", missing, "--json", "select 1"});
  EXPECT_EQ(json.exitCode, 1);
  const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
  // Even when opening fails, --json prints an object with empty results and the error.
  EXPECT_EQ(root["results"].toArray(), QJsonArray());
  EXPECT_TRUE(root["error"].toObject()["message"].toString().contains(missing))
      << json.out.toStdString();
}

TEST_F(SqlCommand, HelpHasExamplesInBothLanguages) {
  const auto en = RunModora({"sql", "--help", "--lang", "en"});
  EXPECT_EQ(en.exitCode, 0);
  EXPECT_TRUE(en.out.contains("Examples:\n  modora sql \"select")) << en.out.toStdString();
  EXPECT_TRUE(en.out.contains("only an administrator")) << en.out.toStdString();
  const auto zh = RunModora({"sql", "--help", "--lang", "zh_CN"});
  EXPECT_EQ(zh.exitCode, 0);
  EXPECT_TRUE(zh.out.contains(QString::fromUtf8("示例：\n  modora sql \"select")))
      << zh.out.toStdString();
  // The top-level help lists sql among its commands.
  EXPECT_TRUE(RunModora({"--help"}).out.contains("  sql ")) << "listed in the overview";
}

// The SQL Server path: the text goes to the server as written, and its rows,
// counts and errors print like the embedded store's.
constexpr char kServer[] = R"json([
  {"match": "^select @@version", "respond": [{"rows": {
     "columns": [{"name": "", "type": "nvarchar"}],
     "data": [["Scripted TDS endpoint 7.4"]]}}]},
  {"match": "^update UA_SubSys", "respond": [{"count": 3}, {"rows": {
     "columns": [{"name": "cSub_Id", "type": "nvarchar"}, {"name": "cSub_Name", "type": "nvarchar"},
                 {"name": "iorder", "type": "int"}, {"name": "dStart", "type": "datetime"}],
     "data": [["GL", "总账", 1, "2005-03-01 00:00:00.000"], ["AR", null, 3, null]]}}]},
  {"match": "^select \\* from NoSuch", "respond": [{"error": {"number": 208, "class": 16, "state": 1,
     "message": "Invalid object name 'NoSuch'."}}]}
])json";

TEST(SqlCommandOnSqlServer, RunsTheTextAsWrittenAndPrintsWhatTheServerAnswers) {
  QString why;
  // Without a scripted endpoint on this machine, the test is skipped with the reason it gives.
  if (!test::TdsEndpoint::available(&why)) GTEST_SKIP() << why.toStdString();
  test::TdsEndpoint endpoint{QByteArray(kServer)};
  ASSERT_TRUE(endpoint.started()) << endpoint.error().toStdString();
  // The extra option is added to the endpoint's connection text.
  const QString conn = endpoint.connectionText(QStringLiteral(";ClientCharset=UTF-8"));
  const auto run = [&](const QStringList& args) {
    return RunModora(QStringList{"sql", "--conn", conn, "--lang", "en"} + args);
  };

  // Not an administrator: refused before any connection is made.
  EXPECT_EQ(run({"select @@version"}).exitCode, 1);
  EXPECT_TRUE(endpoint.events("login").empty());

  const auto version = run({"--admin", "select @@version"});
  EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
  // An unnamed column prints a blank header line, with dashes as wide as its 25-character value.
  EXPECT_EQ(version.out, "\n-------------------------\nScripted TDS endpoint 7.4\n(1 rows)\n");
  // The server receives the text exactly as given, with nothing added before it.
  EXPECT_EQ(endpoint.batches().last(), "select @@version");

  const QString text =
      "update UA_SubSys set iorder = iorder; select cSub_Id, cSub_Name, iorder, dStart from "
      "UA_SubSys";
  const auto rows = run({"--admin", text});
  EXPECT_EQ(rows.exitCode, 0) << rows.err.toStdString();
  // The scripted count and rows print as on the embedded store: 总账 takes 4 columns of the 9-wide
  // cSub_Name column, and nulls print as NULL.
  EXPECT_EQ(rows.out,
            "(3 rows affected)\n\n"
            "cSub_Id  cSub_Name  iorder  dStart\n"
            "-------  ---------  ------  -----------------------\n"
            "GL       总账       1       2005-03-01 00:00:00.000\n"
            "AR       NULL       3       NULL\n"
            "(2 rows)\n");
  EXPECT_EQ(endpoint.batches().last(), text);

  const auto failed = run({"--admin", "--json", "select * from NoSuch"});
  EXPECT_EQ(failed.exitCode, 1);
  const QJsonObject error =
      QJsonDocument::fromJson(failed.out.toUtf8()).object()["error"].toObject();
  // The server's error number 208 appears as "native" in JSON and leads the stderr line.
  EXPECT_EQ(error["native"].toInt(), 208) << failed.out.toStdString();
  EXPECT_TRUE(error["message"].toString().contains("Invalid object name 'NoSuch'."))
      << failed.out.toStdString();
  EXPECT_TRUE(failed.err.startsWith("error 208: ")) << failed.err.toStdString();
}

}  // namespace
}  // namespace modora
