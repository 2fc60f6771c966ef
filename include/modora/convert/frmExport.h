// The conversion tool frmExport: converts an account set that used inventory
// accounting alone into a full supply chain, in one transaction on a
// connection of its own.
//
// Pressing "确 定" (cmdExport_Click) starts purchasing, sales, stock,
// receivables, payables and the supply-chain group GX at the first month that
// inventory accounting has not closed, lets them take over its month-end
// state, rebuilds the stock ledger ST_TotalAccount from the inventory detail
// month by month, rebuilds CurrentStock, and commits — or, on any failure,
// rolls all of it back and stays open. Every step is written to the
// conversion log (UpdateIA.log).
//
// The tool's connection is the database kit "VeVuZar", created on first use
// and opened on the session's account-database connection text gAccConnStr;
// it is released when the window unloads. The two GL_mend lookups open
// connections of their own. Nothing is raised to the caller of an event.
#pragma once

#include <modora/ado/Recordset.h>
#include <modora/convert/ExportView.h>
#include <modora/host/Form.h>

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace modora::host {
class IDbKit;
}

namespace modora::convert {

class ClosingTrap;

// The values of one conversion run.
struct ConversionRun {
  QString inventoryStartDate;  // AccInformation IA/dIAStartDate, as stored
  int inventoryStartMonth = 0;
  QString accId;
  qint16 year = 0;
  qint16 lastClosedMonth = 0;
  qint16 startMonth = 0;   // last closed month + 1
  bool allClosed = false;  // start month 13
  QString startDate;       // "2005-7-01", or the inventory start date when all are closed
  qint16 lastMonthToClose = 0;
};

class frmExport : public host::Form {
 public:
  // How the last press of "确 定" ended.
  enum class Outcome {
    None,        // not pressed yet
    Stopped,     // a precondition failed; nothing was written
    Committed,   // the conversion is in the database
    RolledBack,  // it failed and was rolled back
  };
  // Work the host adds to the conversion's transaction right before it
  // commits (the standalone host's audit row). A throw fails the conversion.
  using BeforeCommit = std::function<void(host::IDbKit& kit, const ConversionRun& run)>;

  frmExport();
  ~frmExport() override;
  frmExport(const frmExport&) = delete;
  frmExport& operator=(const frmExport&) = delete;

  QString formName() const override { return QStringLiteral("frmExport"); }

  // The host attaches a view before Form_Load and detaches it after Form_Unload.
  void attachView(IExportView* view) { view_ = view; }
  IExportView* view() const { return view_; }

  // ---- Events
  // Caption, the notices and a hidden progress bar.
  void Form_Load();
  // Releases the tool's connection.
  void Form_Unload();
  // 1 ("我不同意") closes the window; 0 does nothing visible.
  void OptAgree_Click(int index);
  void cmdCancel_Click();
  // The conversion. While it runs, a second press and the close events are ignored.
  void cmdExport_Click();

  // ---- Lookups. Each throws ado::Error when its statement fails.
  // The parameter's value without leading and trailing blanks; empty when there is no row.
  QString getAccInfo(const QString& CSysID, const QString& cName);
  // Whether `code` has a start row for the login's year with an iModiPeri.
  bool IsSubSysStarted(const QString& code);
  // Whether the opening row of GL_mend has `code`'s flag set. Throws also
  // when the row is missing or the flag is null (unreadable).
  bool IsSubSysInitBooked(const QString& code);
  // The last period with `code`'s month-end flag set, 0 when none.
  qint16 GetMaxClosedPeriod(const QString& code);

  // ---- The stock ledger, on the tool's connection inside the conversion's
  // transaction.
  // How the month step adds a month's receipts and issues to the ledger. Both
  // give the same ledger, row for row.
  enum class MonthStep {
    // A few statements over the whole month. The embedded store's dialect: on
    // any other store the row-by-row step runs instead.
    SetBased,
    // One changeable row set per movement row, as the step was first written;
    // kept as the reference the set-based step is tested against.
    RowByRow,
  };
  void setMonthStep(MonthStep step) { monthStep_ = step; }
  MonthStep monthStep() const { return monthStep_; }
  // Adds the receipts and issues of month iMonth to the ledger rows of that
  // month and, below 12, carries every row of the month into the next. False
  // after an error: the step has then told the user and rolled back.
  bool WriteSTTotalAccountEveryMonth(QString& cAccID, qint16& ciYear, qint16& iMonth);
  // First and last day of a period, "YYYY-MM-DD"; throw when the period does not exist.
  QString GetAPeriodMonthFirstDay(const QString& mAccID, qint16& miYear, qint16 iMonth);
  QString GetAPeriodMonthLastDay(const QString& mAccID, qint16& miYear, qint16 iMonth);
  // Rebuilds CurrentStock from the opening of the inventory start month and
  // every receipt and issue, through a work table in tempdb (on SQL Server a
  // table of the connection's own). 0 when done; -1 after showing the error.
  // A failure of its first statement is thrown to the caller.
  qint16 checkCurrentStock();

  // ---- State
  Outcome outcome() const { return outcome_; }
  // The values of the last run (as far as it got).
  const ConversionRun& lastRun() const { return run_; }
  bool running() const { return running_; }
  void setBeforeCommit(BeforeCommit hook) { beforeCommit_ = std::move(hook); }

 private:
  struct MonthFailed {};  // a month step or the current-stock rebuild failed (already told)

  // Runs a step of the conversion; the description of the error it ended
  // with (empty after a failed month), or nothing when it went through.
  template <class F>
  std::optional<QString> Attempt(F&& f);
  // Preparation phase (steps that fail are skipped); false when it stopped.
  bool prepare();
  bool checkInventoryStart();
  bool checkSubsystems();
  void readRunValues();
  void showProgressBar();
  // Conversion phase; throws on failure.
  void convert();
  void startSubsystems();
  void setStartParameters();
  void takeOverMonthEnd();
  void rebuildLedger();
  void closeMonths();
  void commit();
  void fail(const QString& reason);
  void finishCommitted();

  // The kit, created on first use; null when the host cannot create it.
  host::IDbKit* kit();
  // The kit or an error when there is none.
  host::IDbKit& connection();
  void rollbackQuietly();
  void progress(double value);
  // One statement of the month step under its main trap: repeated on Retry,
  // MonthFailed when given up.
  template <class F>
  auto underMainTrap(F&& f) -> decltype(f());
  // The month step in either form; both under the step's two traps.
  bool monthStepRowByRow(QString& cAccID, qint16& ciYear, qint16& iMonth);
  bool monthStepSetBased(QString& cAccID, qint16& ciYear, qint16& iMonth);
  void addMovement(const ado::Recordset& movements, int month, ado::Recordset& ledger);
  // The movement's sums added to the ledger row found for it.
  void addToLedgerRow(const ado::Recordset& movement, ado::Recordset& ledger);
  // A new ledger row for a movement without one: opening 0, the movement's sums.
  void newLedgerRow(const ado::Recordset& movement, int month, ado::Recordset& ledger);
  // Whether gAccConnStr names the embedded store, whose tempdb is private to
  // a connection (on SQL Server the rebuild needs a work table of its own).
  bool embeddedStore() const;

  IExportView* view_ = nullptr;
  std::shared_ptr<host::IDbKit> kit_;
  std::unique_ptr<ClosingTrap> closingTrap_;
  ConversionRun run_;
  MonthStep monthStep_ = MonthStep::SetBased;
  Outcome outcome_ = Outcome::None;
  bool running_ = false;
  BeforeCommit beforeCommit_;
};

}  // namespace modora::convert
