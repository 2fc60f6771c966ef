// The set-based month step against the row-by-row one it replaces: on the
// same store both must leave ST_TotalAccount and CurrentStock identical —
// every row, every AutoID, every type and every bit of every figure.
//
// Two kinds of store, each from seeds:
//  - generated inventory account sets converted as a whole (the real
//    conversion on the host's kit), with whole and fractional quantities,
//    null second-unit figures, null and '' free attributes, any number of
//    closed months up to all 12;
//  - small ledgers made up for the month step's corners and stepped through
//    months 1..12: several batches of one item, free attributes that differ
//    only in case or between null and '', a null warehouse or item, null
//    figures, fractional openings whose sums are not exact, receipts and
//    issues of one combination in one month, a direction that is neither,
//    opening-type documents, months without documents, month 12.
#include <gtest/gtest.h>

#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>
#include <modora/convert/MemoryExportView.h>
#include <modora/convert/frmExport.h>
#include <modora/entry/Session.h>
#include <modora/host/Pub.h>
#include <modora/store/StoreGenerator.h>
#include <modora/text/SqlText.h>

#include "app/services/HostDbKit.h"
#include "convert/ConvertFixture.h"
#include "support/FakeServices.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDate>
#include <functional>
#include <random>
#include <tuple>

namespace modora {
namespace {

using convert::frmExport;
using Method = frmExport::MonthStep;
namespace msgbox = host::msgbox;

// A field as text that tells the types apart and shows every bit of a real.
QString Typed(const ado::Value& v) {
  switch (v.type()) {
    case ado::Value::Type::Null:
      return QStringLiteral("null");
    case ado::Value::Type::Integer:
      return QStringLiteral("i") + QString::number(v.toInt());
    case ado::Value::Type::Real:
      return QStringLiteral("r") + QString::number(v.toReal(), 'g', 17);
    case ado::Value::Type::Text:
      return QLatin1Char('\'') + v.toText() + QLatin1Char('\'');
    case ado::Value::Type::DateTime:
      return QStringLiteral("d") + v.canonicalDateTime();
  }
  return {};
}

// Every row of a table in AutoID order.
QStringList Dump(ado::Connection& c, const QString& table) {
  QStringList out;
  for (ado::Recordset rs = c.openRecordset(QStringLiteral("select * from ") + table +
                                           QStringLiteral(" order by AutoID"));
       !rs.eof(); rs.moveNext()) {
    QStringList fields;
    for (int i = 0; i < rs.fieldCount(); ++i) fields << Typed(rs.field(i));
    out << fields.join(QLatin1Char('|'));
  }
  return out;
}

struct Tables {
  QStringList ledger;
  QStringList currentStock;
};

Tables Read(const QString& connectionText, const QString& database) {
  ado::Connection c;
  c.open(connectionText);
  return {Dump(c, database + QStringLiteral("..ST_TotalAccount")),
          Dump(c, database + QStringLiteral("..CurrentStock"))};
}

// ---- Whole conversions of generated stores

const QString kGeneratedDb = QStringLiteral("KLDATA_001_2005");

// The conversion of account set 001 (2005) of the store in `dir`, bound into
// this thread's session as the older build binds it, on the host's own kit.
Tables Convert(const QString& dir, Method method) {
  test::FreshSession fresh;
  test::FakeServices services;
  test::BindOlderSession(services, QStringLiteral("001"), QStringLiteral("2005"),
                         ado::ConnectionText::embedded(dir, QStringLiteral("KLSystem")),
                         ado::ConnectionText::embedded(dir, kGeneratedDb));
  test::InstallKit(services, std::make_shared<app::HostDbKit>());

  frmExport form;
  form.setMonthStep(method);
  convert::MemoryExportView view(form);
  form.attachView(&view);
  form.Form_Load();
  view.pressExport();
  form.Form_Unload();
  form.attachView(nullptr);
  EXPECT_EQ(form.outcome(), frmExport::Outcome::Committed)
      << services.log.matching("Platform.MsgBox").join('\n').toStdString();
  return Read(entry::CurrentSession().gSysConnStr, kGeneratedDb);
}

TEST(StockLedgerDifferential, GeneratedConversionsGiveTheSameLedgerAndCurrentStock) {
  struct Case {
    quint32 seed;
    int warehouses, items, lines, documentMonths, closedMonths;
    bool fractional;
  };
  const Case cases[] = {
      {11, 2, 40, 900, 6, 3, false},    {12, 3, 25, 1500, 12, 12, true},
      {13, 1, 60, 700, 4, 0, true},     {14, 2, 30, 1200, 9, 7, true},
      {15, 3, 50, 1000, 12, 11, false}, {16, 1, 12, 600, 2, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    store::GeneratorOptions o;
    o.seed = c.seed;
    o.warehouses = c.warehouses;
    o.items = c.items;
    o.documentLines = c.lines;
    o.documentMonths = c.documentMonths;
    o.inventoryClosedMonths = c.closedMonths;
    o.fractionalQuantities = c.fractional;
    o.linesPerDocument = 4;
    test::TempDir oracleDir, fastDir;
    store::GenerateStore(oracleDir.path(), o);
    store::GenerateStore(fastDir.path(), o);
    if (c.fractional) {
      ado::Connection c2;
      c2.open(ado::ConnectionText::embedded(oracleDir.path(), kGeneratedDb));
      ASSERT_GT(
          c2.openRecordset("select count(*) from RdRecords where iQuantity <> round(iQuantity)")
              .field(0)
              .toInt(),
          0);
    }

    const Tables oracle = Convert(oracleDir.path(), Method::RowByRow);
    const Tables fast = Convert(fastDir.path(), Method::SetBased);
    ASSERT_FALSE(oracle.ledger.isEmpty());
    EXPECT_EQ(fast.ledger, oracle.ledger);
    EXPECT_EQ(fast.currentStock, oracle.currentStock);
  }
}

// ---- Month steps over made-up ledgers

// Draws from a seed the same way on every platform.
class Draw {
 public:
  explicit Draw(quint32 seed) : rng_(seed) {}
  int below(int n) { return static_cast<int>(rng_() % static_cast<quint32>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  // One of the texts; "<null>" stands for NULL.
  QString pick(std::initializer_list<const char*> values) {
    const int i = below(static_cast<int>(values.size()));
    return QString::fromUtf8(*(values.begin() + i));
  }

 private:
  std::mt19937 rng_;
};

QString Lit(const QString& v) {
  return v == QLatin1String("<null>") ? QStringLiteral("null") : text::SqlLiteral(v);
}

// A figure: tenths, so that sums are not exact; now and then a whole number
// or null.
QString Figure(Draw& d, bool mayBeNull) {
  if (mayBeNull && d.chance(12)) return QStringLiteral("null");
  if (d.chance(20)) return QString::number(d.below(300));
  return QString::number(d.below(400) / 10.0, 'g', 17);
}

const char* const kWarehouses[] = {"W1", "w1", "W2", ""};

void LedgerRow(test::ConvertFixture& f, int month, const QString& wh, const QString& inv,
               const QString& free1, const QString& free2, const QString& batch,
               const QString& begin, const QString& beginNum, const QString& income = "0",
               const QString& incomeNum = "0") {
  f.exec(QStringLiteral("insert KLDATA_003_2005..ST_TotalAccount(iMonth,cWhCode,cInvCode,cFree1,"
                        "cFree2,cBatch,iBeginQuantity,iBeginNum,iIncomeQuantity,iIncomeNum) "
                        "values(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10)")
             .arg(month)
             .arg(Lit(wh), Lit(inv), Lit(free1), Lit(free2), Lit(batch), begin, beginNum, income)
             .arg(incomeNum));
}

int Document(test::ConvertFixture& f, int& id, const QString& wh, const QString& flag,
             const QString& type, const QDate& date) {
  f.exec(QStringLiteral("insert KLDATA_003_2005..RdRecord(ID,cWhCode,bRdFlag,cVouchType,dDate,"
                        "cAccounter) values(%1,%2,%3,%4,%5,'demo')")
             .arg(++id)
             .arg(Lit(wh), flag, Lit(type), Lit(date.toString(Qt::ISODate))));
  return id;
}

void DocumentLine(test::ConvertFixture& f, int id, const QString& inv, const QString& free1,
                  const QString& free2, const QString& batch, const QString& quantity,
                  const QString& num) {
  f.exec(QStringLiteral("insert KLDATA_003_2005..RdRecords(ID,cInvCode,cFree1,cFree2,cBatch,"
                        "iQuantity,iNum) values(%1,%2,%3,%4,%5,%6,%7)")
             .arg(id)
             .arg(Lit(inv), Lit(free1), Lit(free2), Lit(batch), quantity, num));
}

// A ledger and a year of documents for the month step's corners, the same
// for the same seed. Every seed has them all: duplicate batches, receipts
// and issues of one combination in one month, a null warehouse and a null
// item beside '' ones, a month without documents, documents in month 12.
void MakeUpMonths(test::ConvertFixture& f, quint32 seed) {
  Draw d(seed);
  const auto free = [&] { return d.pick({"<null>", "", "a", "A", "b"}); };
  const auto wh = [&] { return QString::fromLatin1(kWarehouses[d.below(4)]); };
  const auto inv = [&] { return d.pick({"I1", "I2", "i1"}); };
  f.store.connection().beginTrans();

  // The opening of month 1, a few rows also in later months, and always one
  // combination with three batches.
  LedgerRow(f, 1, "W1", "I1", "<null>", "<null>", "B2", "0.1", "0.2");
  LedgerRow(f, 1, "W1", "I1", "<null>", "<null>", "B1", "0.2", "null");
  LedgerRow(f, 1, "w1", "i1", "<null>", "<null>", "<null>", "7", "3.5");
  for (int k = 0; k < 25; ++k) {
    const int month = d.chance(75) ? 1 : 2 + d.below(11);
    const bool oddIncome = d.chance(10);
    LedgerRow(f, month, wh(), inv(), free(), free(), d.pick({"<null>", "B1", "B2", "B3"}),
              Figure(d, true), Figure(d, true), oddIncome ? Figure(d, true) : "0",
              oddIncome ? Figure(d, true) : "0");
  }

  int id = 0;
  const int quiet = 2 + d.below(10);  // a month without documents
  for (int month = 1; month <= 12; ++month) {
    if (month == quiet) continue;
    // Receipts and issues of one combination, in directions that group
    // apart: three receipts (1, 2, 3) so that the order in which their
    // figures are added shows in the sums, and two issues (0, null).
    const QString w = wh(), i = inv(), f1 = free(), f2 = free();
    for (const char* flag : {"1", "0", "2", "null", "3"}) {
      const int doc = Document(f, id, w, flag, flag[0] == '0' || flag[0] == 'n' ? "11" : "01",
                               QDate(2005, month, 3));
      DocumentLine(f, doc, i, f1, f2, "<null>", Figure(d, false), Figure(d, true));
    }
    if (month == 2 + static_cast<int>(seed % 10)) {
      // A null warehouse or item reads as '' in the criteria but is stored
      // as null: its row is found by no later movement, while the '' one is.
      for (const auto& [whCode, item, flag] : {std::tuple{"<null>", "I9", "1"},
                                               {"", "I9", "1"},
                                               {"", "I9", "0"},
                                               {"W1", "<null>", "1"},
                                               {"W1", "", "0"},
                                               {"W1", "", "1"}}) {
        const int doc = Document(f, id, QString::fromUtf8(whCode), QString::fromUtf8(flag),
                                 flag[0] == '1' ? "01" : "11", QDate(2005, month, 5));
        DocumentLine(f, doc, QString::fromUtf8(item), "<null>", "<null>", "<null>",
                     Figure(d, false), Figure(d, true));
      }
    }
    for (int k = d.below(5); k > 0; --k) {
      const QString whCode = d.chance(6) ? QStringLiteral("<null>") : wh();
      const QString flag = d.chance(8) ? d.pick({"null", "2"}) : d.pick({"0", "1"});
      const QString type = d.pick({"01", "10", "11", "32", "32", "33", "34"});
      const QDate date(2005, month, 1 + d.below(QDate(2005, month, 1).daysInMonth()));
      const int doc = Document(f, id, whCode, flag, type, date);
      for (int line = 1 + d.below(4); line > 0; --line)
        DocumentLine(f, doc, d.chance(5) ? QStringLiteral("<null>") : inv(), free(), free(),
                     d.pick({"<null>", "B1", "B2"}), Figure(d, true), Figure(d, true));
    }
  }
  f.store.connection().commitTrans();
}

// The month steps 1..12 in one transaction on the tool's connection.
Tables StepThroughTheYear(quint32 seed, Method method) {
  test::ConvertFixture f;
  MakeUpMonths(f, seed);
  f.form.setMonthStep(method);
  f.services.dbKit->Open(f.store.connectionText(test::kAccDb));
  f.services.dbKit->BeginTrans();
  for (qint16 month = 1; month <= 12; ++month) {
    QString acc = QStringLiteral("003");
    qint16 year = 2005;
    qint16 m = month;
    EXPECT_TRUE(f.form.WriteSTTotalAccountEveryMonth(acc, year, m)) << "month " << month;
  }
  f.services.dbKit->CommitTrans();
  EXPECT_TRUE(f.boxes().isEmpty()) << f.boxes().join('\n').toStdString();
  return Read(f.store.connectionText(), test::kAccDb);
}

TEST(StockLedgerDifferential, MadeUpLedgersGiveTheSameRowsMonthAfterMonth) {
  for (quint32 seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const Tables oracle = StepThroughTheYear(seed, Method::RowByRow);
    const Tables fast = StepThroughTheYear(seed, Method::SetBased);
    ASSERT_GT(oracle.ledger.size(), 12 * 3);
    ASSERT_EQ(fast.ledger, oracle.ledger);
  }
}

// ---- The set-based step's statements under the month step's main trap

TEST(StockLedgerDifferential, AFailingSetBasedStatementGoesThroughTheMainTrap) {
  struct Case {
    const char* name;
    const char* statement;  // its beginning
    long number;
    QList<int> answers;
    bool done;
    QStringList boxes;
  };
  const QString busy = "总账正在被其他人使用，请稍候在进行结账,重试吗？|69|库存管理";
  const Case cases[] = {
      {"the movements, locked and retried",
       "INSERT INTO tempdb..ModoraMonthMoves",
       host::IDbKit::kErrLocked,
       {msgbox::kAnswerRetry},
       true,
       {busy}},
      {"the new rows, locked and given up",
       "INSERT INTO ST_TotalAccount(iMonth",
       host::IDbKit::kErrLocked,
       {msgbox::kAnswerCancel},
       false,
       {busy}},
      {"adding figures, a duplicate key",
       "UPDATE ST_TotalAccount SET",
       host::IDbKit::kErrDuplicateKey,
       {},
       false,
       {"该月已经结账!|64|库存管理"}},
      {"finding opened rows, any other error",
       "UPDATE tempdb..ModoraMonthPlan",
       ado::Error::kCommandError,
       {},
       false,
       {QStringLiteral("injected failure %1|16|库存管理").arg(ado::Error::kCommandError)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ConvertFixture f;
    MakeUpMonths(f, 7);
    auto kit = std::make_shared<test::FaultyKit>(f.services.dbKit);
    kit->fail(QString::fromUtf8(c.statement), c.number);
    test::InstallKit(f.services, kit);
    for (int a : c.answers) f.services.platform.msgBoxAnswers.then(a);
    const QStringList before = f.ledger();

    kit->Open(f.store.connectionText(test::kAccDb));
    kit->BeginTrans();
    QString acc = QStringLiteral("003");
    qint16 year = 2005;
    qint16 month = 1;
    EXPECT_EQ(f.form.WriteSTTotalAccountEveryMonth(acc, year, month), c.done);
    EXPECT_EQ(kit->attempts(QString::fromUtf8(c.statement)), c.done ? 2 : 1);
    EXPECT_EQ(f.boxes(), c.boxes);
    if (c.done) {
      kit->CommitTrans();
      EXPECT_NE(f.ledger(), before);
    } else {
      // Rolled back by the step itself: nothing of the month remains.
      EXPECT_TRUE(f.services.log.entries().contains("DbKit.RollbackTrans()"));
      EXPECT_EQ(f.ledger(), before);
    }
    EXPECT_EQ(f.services.log.matching("Platform.SetBusyCursor").last(),
              "Platform.SetBusyCursor(false)");
  }
}

}  // namespace
}  // namespace modora
