// An inventory-only account set 003 (year 2005) ready for the conversion, in a
// small embedded store, and the tool bound into this thread's session as the
// older build binds it: the login names 003/2005, gAccConnStr is the account
// database, the kit is the fakes' FakeDbKit (or any kit a test installs), the
// log goes to the fakes' in-memory file system.
//
// Ready means: calendar-month periods of 2005; GL and IA started in 2005-01
// (start row and year row with iModiPeri 0); GL_mend periods 0..12 with
// inventory's opening booked (period 0) and nothing closed; the inventory
// start date 2005-01-01 and an empty start-date parameter for each of PU, SA,
// ST, AP, AR and GX; warehouse W1; items I1 (2 main units per second unit)
// and I2 (no second unit). Tests add documents, opening entries and closed
// months.
#pragma once

#include <modora/convert/MemoryExportView.h>
#include <modora/convert/frmExport.h>
#include <modora/host/DbKit.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "support/FakeServices.h"
#include "support/TestStore.h"

namespace modora::test {

inline const QString kAccDb = QStringLiteral("KLDATA_003_2005");

// Binds `services` into this thread's session as the older build binds the
// conversion tool: the login names `account`/`year`, the connection texts are
// the system database's and the account database's, the log goes to the
// fakes' in-memory file system.
void BindOlderSession(FakeServices& services, const QString& account, const QString& year,
                      const QString& sysConnStr, const QString& accConnStr);

// One line of a document.
struct Line {
  QString inv;
  QString free1;  // "<null>" stores NULL
  QString free2;
  double quantity;
  QString num = QStringLiteral("<null>");  // a number, or "<null>"
  QString batch = QStringLiteral("<null>");
};

class ConvertFixture {
 public:
  ConvertFixture();
  ~ConvertFixture();

  // ---- Seeding (T-SQL on the store)
  void exec(const QString& sql) { store.exec(sql); }
  // Marks IA closed for periods 1..through.
  void closeThrough(int through);
  void setInventoryStart(const QString& date);
  // A started subsystem with a year row for 2005.
  void startSubsystem(const QString& code);
  // An opening entry of inventory accounting (cVouType '34').
  void opening(const QString& wh, const QString& inv, const QString& free1, const QString& free2,
               double quantity);
  // A document: receipt (bRdFlag 1) or issue (0), of a voucher type, dated,
  // with its lines. Returns its id.
  int document(const QString& wh, bool receipt, const QString& vouchType, const QString& date,
               const std::vector<Line>& lines, const QString& accounter = QStringLiteral("demo"));

  // ---- Running the tool through its in-memory view
  void load();
  // Form_Load, then "确 定".
  void press();

  // ---- Reading
  // Rows of a table of the account database (or klsystem..X), each joined by
  // "|", sorted: the whole content, for before/after comparisons.
  QStringList table(const QString& name);
  QStringList snapshotAll();  // the five tables a conversion writes
  // ST_TotalAccount as "month|wh|inv|free1|free2|batch|begin q|begin n|in q|in n|out q|out n",
  // sorted.
  QStringList ledger();
  // CurrentStock as "wh|inv|free1|free2|q|n", sorted.
  QStringList currentStock();
  // The messages of the log, in order (the date and time cut off).
  QStringList logLines() const;
  // The platform's message boxes: "prompt|buttons|title".
  QStringList boxes() const;
  // The SQL texts the kit was asked to run, from BeginTrans on, as
  // "Execute:<sql>" / "Open<option>:<sql>" (FakeDbKit only).
  QStringList kitStatements() const;

  FreshSession fresh;
  TestStore store;
  FakeServices services;
  convert::frmExport form;
  convert::MemoryExportView view{form};
};

// A kit that fails chosen statements: the first `times` statements that begin
// with `prefix` throw ado::Error(number) before reaching the wrapped kit.
class FaultyKit : public host::IDbKit {
 public:
  struct Fault {
    QString prefix;
    long number;
    int times;
  };
  explicit FaultyKit(std::shared_ptr<host::IDbKit> inner) : inner_(std::move(inner)) {}
  void fail(const QString& prefix, long number, int times = 1) {
    faults_.push_back({prefix, number, times});
  }
  int attempts(const QString& prefix) const;

  void Open(const QString& text) override { inner_->Open(text); }
  void BeginTrans() override { inner_->BeginTrans(); }
  void CommitTrans() override { inner_->CommitTrans(); }
  void RollbackTrans() override { inner_->RollbackTrans(); }
  void Execute(const QString& sql) override {
    check(sql);
    inner_->Execute(sql);
  }
  ado::Recordset OpenRecordset(const QString& sql, int option) override {
    check(sql);
    return inner_->OpenRecordset(sql, option);
  }
  void Close() override { inner_->Close(); }

 private:
  void check(const QString& sql);
  std::shared_ptr<host::IDbKit> inner_;
  std::vector<Fault> faults_;
  std::vector<QString> seen_;
};

// Installs `kit` as the session's "VeVuZar".
void InstallKit(FakeServices& services, std::shared_ptr<host::IDbKit> kit);

}  // namespace modora::test
