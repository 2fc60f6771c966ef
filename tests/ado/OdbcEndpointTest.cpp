// The SQL Server path end to end: modora::ado::Connection over QODBC and
// FreeTDS against the scripted endpoint (support/TdsEndpoint), which answers
// like SQL Server and records what the client sent.
#include "support/TdsEndpoint.h"

#include <modora/ado/Connection.h>
#include <modora/ado/Error.h>

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <memory>

namespace modora {
namespace {

using test::TdsEndpoint;

// The subsystem list as the server returns it: an integer, Chinese text as
// nvarchar and as GBK varchar, a null and datetimes.
constexpr char kScript[] = R"json([
  {"match": "^select .* from UA_SubSys", "respond": [{"rows": {
     "columns": [{"name": "iOrder", "type": "int"}, {"name": "cSubName", "type": "nvarchar"},
                 {"name": "cSubNameGbk", "type": "varchar936"}, {"name": "cMemo", "type": "nvarchar"},
                 {"name": "dStartDate", "type": "datetime"}],
     "data": [[1, "总账管理", "总账管理", null, "2005-03-01 00:00:00.000"],
              [2, "应收款管理", "应收款管理", "x", "2005-04-15 13:45:30.500"]]}}]},
  {"match": "^update UA_SubSys", "respond": [{"count": 3}]}
])json";

// Same setup as the driver tests: skip when the endpoint is unavailable, start it with this
// script, require it started, then open the connection.
class OdbcEndpointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString why;
    if (!TdsEndpoint::available(&why)) GTEST_SKIP() << why.toStdString();
    endpoint_ = std::make_unique<TdsEndpoint>(QByteArray(kScript));
    ASSERT_TRUE(endpoint_->started()) << endpoint_->error().toStdString();
    connection_.open(endpoint_->connectionText());
  }

  std::unique_ptr<TdsEndpoint> endpoint_;
  ado::Connection connection_;
};

// The single login event shows that the connection text reached the server: database klsystem,
// user sa and a one-character password. tds_version is compared with the value the endpoint
// records, and hostname must not be empty.
TEST_F(OdbcEndpointTest, OpenLogsInWithTheConnectionText) {
  EXPECT_EQ(connection_.state(), ado::Connection::kStateOpen);
  const std::vector<QJsonObject> logins = endpoint_->events(QStringLiteral("login"));
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]["database"].toString(), QStringLiteral("klsystem"));
  EXPECT_EQ(logins[0]["username"].toString(), QStringLiteral("sa"));
  EXPECT_EQ(logins[0]["password_length"].toInt(), 1);
  EXPECT_EQ(logins[0]["tds_version"].toString(), QStringLiteral("0x74000004"));
  EXPECT_FALSE(logins[0]["hostname"].toString().isEmpty());
}

// The varchar936 column must decode to the same characters as the nvarchar one, null cMemo reads
// as null, and datetimes keep their milliseconds. Two moveNext calls reach eof after the two
// scripted rows.
TEST_F(OdbcEndpointTest, SelectReturnsTheScriptedRowsWithTheirTypes) {
  const QString sql = QStringLiteral("select * from UA_SubSys order by iOrder");
  ado::Recordset rs = connection_.openRecordset(sql);
  ASSERT_EQ(rs.fieldCount(), 5);
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.field("iOrder"), ado::Value::integer(1));
  EXPECT_EQ(rs.field("cSubName"), ado::Value::text(QStringLiteral("总账管理")));
  EXPECT_EQ(rs.field("cSubNameGbk"), ado::Value::text(QStringLiteral("总账管理")));
  EXPECT_TRUE(rs.field("cMemo").isNull());
  EXPECT_EQ(rs.field("dStartDate"),
            ado::Value::dateTime(QStringLiteral("2005-03-01 00:00:00.000")));
  rs.moveNext();
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.field("iOrder"), ado::Value::integer(2));
  EXPECT_EQ(rs.field("cSubName"), ado::Value::text(QStringLiteral("应收款管理")));
  EXPECT_EQ(rs.field("cMemo"), ado::Value::text(QStringLiteral("x")));
  EXPECT_EQ(rs.field("dStartDate"),
            ado::Value::dateTime(QStringLiteral("2005-04-15 13:45:30.500")));
  rs.moveNext();
  EXPECT_TRUE(rs.eof());
  ASSERT_FALSE(endpoint_->batches().isEmpty());
  // The last batch equals the sent SQL, so the statement reaches the server without being
  // rewritten.
  EXPECT_EQ(endpoint_->batches().last(), sql);
}

TEST_F(OdbcEndpointTest, ExecuteReturnsTheRowCountOfAnUpdate) {
  // 3 is the count the script returns for any update of UA_SubSys.
  EXPECT_EQ(connection_.execute(QStringLiteral("update UA_SubSys set bUsed=1")), 3);
}

// Whatever requests the client uses, the server sees the statements of a
// transaction inside one, a commit or a rollback at its end, and the next
// statement outside any.
TEST_F(OdbcEndpointTest, TransactionsReachTheServer) {
  connection_.beginTrans();
  connection_.execute(QStringLiteral("update UA_SubSys set bUsed=1"));
  connection_.commitTrans();
  connection_.execute(QStringLiteral("update UA_SubSys set bUsed=2"));
  connection_.beginTrans();
  connection_.execute(QStringLiteral("update UA_SubSys set bUsed=3"));
  connection_.rollbackTrans();
  connection_.execute(QStringLiteral("update UA_SubSys set bUsed=4"));

  // Per update: whether it ran in a transaction, and the requests that ended
  // transactions between it and the previous update.
  std::vector<bool> inTransaction;
  // Starts with one list for ends seen before the first update, and each update opens a new list,
  // so four updates give five lists. endsBefore[1] holds what followed update 1 (the commit), and
  // endsBefore[3] what followed update 3 (the rollback).
  std::vector<QStringList> endsBefore(1);
  for (const QJsonObject& e : endpoint_->events()) {
    const QString kind = e["event"].toString();
    // begin requests are skipped; only requests that end a transaction are collected.
    if (kind == QStringLiteral("tm") && e["op"].toString() != QStringLiteral("begin")) {
      endsBefore.back() << e["op"].toString();
    } else if (kind == QStringLiteral("batch") &&
               e["sql"].toString().startsWith(QStringLiteral("update"))) {
      inTransaction.push_back(e["in_transaction"].toBool());
      endsBefore.emplace_back();
    }
  }
  EXPECT_EQ(inTransaction, (std::vector<bool>{true, false, true, false}));
  ASSERT_EQ(endsBefore.size(), 5u);
  EXPECT_EQ(endsBefore[0], QStringList());
  EXPECT_TRUE(endsBefore[1].contains(QStringLiteral("commit")))
      << endsBefore[1].join(' ').toStdString();
  EXPECT_FALSE(endsBefore[3].contains(QStringLiteral("commit")))
      << endsBefore[3].join(' ').toStdString();
  EXPECT_TRUE(endsBefore[3].contains(QStringLiteral("rollback")))
      << endsBefore[3].join(' ').toStdString();
}

// The endpoint refuses the login with 18456. open must raise kConnectionFailure carrying the
// server's text and leave the connection closed. Exactly one login event shows that a single
// attempt was made.
TEST(OdbcEndpoint, ARefusedLoginFailsOpenWithTheServersMessage) {
  QString why;
  if (!TdsEndpoint::available(&why)) GTEST_SKIP() << why.toStdString();
  // Here the script is an object with rules and a login response rather than a bare rule array.
  const TdsEndpoint endpoint(QJsonDocument::fromJson(R"({"rules": [], "login": {"error":
      {"number": 18456, "class": 14, "message": "Login failed for user 'sa'."}}})")
                                 .toJson());
  ASSERT_TRUE(endpoint.started()) << endpoint.error().toStdString();
  ado::Connection c;
  try {
    c.open(endpoint.connectionText());
    FAIL() << "the open succeeded";
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.number(), ado::Error::kConnectionFailure);
    EXPECT_TRUE(e.description().contains(QStringLiteral("Login failed for user 'sa'.")))
        << e.what();
  }
  EXPECT_EQ(c.state(), ado::Connection::kStateClosed);
  const std::vector<QJsonObject> logins = endpoint.events(QStringLiteral("login"));
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_TRUE(logins[0]["refused"].toBool());
}

}  // namespace
}  // namespace modora
