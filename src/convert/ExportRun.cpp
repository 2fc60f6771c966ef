// The conversion driver cmdExport_Click: a preparation phase whose failing
// statements are skipped and whose checks may stop the run, then the
// conversion phase inside one transaction, where any error rolls everything
// back.
#include <modora/ado/Error.h>
#include <modora/convert/UpdateLog.h>
#include <modora/convert/frmExport.h>
#include <modora/entry/Session.h>
#include <modora/host/DbKit.h>
#include <modora/host/Pub.h>
#include <modora/text/DateText.h>

#include "convert/ConvertSql.h"
#include "convert/ConvertTexts.h"
#include "convert/Traps.h"

#include <array>
#include <optional>
#include <utility>

namespace modora::convert {
namespace {

namespace msgbox = host::msgbox;

// The preparation phase's rule: a statement that fails is skipped, leaving
// the value it would have set as it was.
template <class F, class T>
T Skipping(F&& f, T fallback) {
  try {
    return f();
  } catch (...) {
    return fallback;
  }
}

template <class F>
void Skipping(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

// The session's login; a missing one fails like a call on an unset object.
const host::ILogin& Login() {
  const host::LoginRef& login = entry::CurrentSession().gLogin;
  if (!login) throw ado::Error(91, QStringLiteral("Object variable not set"));
  return *login;
}

void DoEvents() {
  host::IPlatform* platform = entry::CurrentSession().platform;
  if (platform == nullptr) return;
  try {
    platform->DoEvents();
  } catch (...) {
  }
}

}  // namespace

// Runs `f`; the description of the error it ended with, or nothing. A failed
// month step or current-stock rebuild has told the user itself: its reason
// is empty.
template <class F>
std::optional<QString> frmExport::Attempt(F&& f) {
  try {
    f();
    return std::nullopt;
  } catch (const MonthFailed&) {
    return QString();
  } catch (const ado::Error& e) {
    return e.description();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QString();
  }
}

void frmExport::cmdExport_Click() {
  // DoEvents lets the user press again while a run is under way: ignored.
  if (running_) return;
  running_ = true;
  struct Idle {
    bool& running;
    ~Idle() { running = false; }
  } idle{running_};
  run_ = {};
  if (!prepare()) {
    outcome_ = Outcome::Stopped;
    return;
  }
  // Without its transaction the run could not be undone: a transaction that
  // cannot begin fails the run instead of being skipped.
  if (const std::optional<QString> error = Attempt([&] { connection().BeginTrans(); })) {
    fail(*error);
    return;
  }
  WriteUpdateLog(texts::kLogStartDate + run_.startDate);
  if (const std::optional<QString> error = Attempt([&] { convert(); })) {
    fail(*error);
    return;
  }
  finishCommitted();
}

// ---- Preparation phase

bool frmExport::prepare() {
  Skipping([&] { connection().Open(entry::CurrentSession().gAccConnStr); });
  if (!checkInventoryStart()) return false;
  if (!checkSubsystems()) return false;
  readRunValues();
  WriteUpdateLog(texts::kLogPurchaseMonth);
  showProgressBar();
  return true;
}

bool frmExport::checkInventoryStart() {
  run_.inventoryStartDate = Skipping(
      [&] { return getAccInfo(QStringLiteral("IA"), QStringLiteral("dIAStartDate")); }, QString());
  if (run_.inventoryStartDate.isEmpty()) {
    ShowBox(texts::kNoStartDate, msgbox::kCritical, texts::kTitleNotice);
    return false;
  }
  // Only the month counts, whatever the year.
  run_.inventoryStartMonth = text::MonthOf(run_.inventoryStartDate);
  if (run_.inventoryStartMonth <= 0) {
    ShowBox(texts::kNoStartMonth, msgbox::kCritical, texts::kTitleNotice);
    return false;
  }
  return true;
}

bool frmExport::checkSubsystems() {
  static const std::array<QString, 8> kCodes = {
      QStringLiteral("IA"), QStringLiteral("GX"), QStringLiteral("PU"), QStringLiteral("SA"),
      QStringLiteral("ST"), QStringLiteral("AR"), QStringLiteral("AP"), QStringLiteral("RP")};
  bool inventory = false;
  bool others = false;
  for (const QString& code : kCodes) {
    const bool started = Skipping([&] { return IsSubSysStarted(code); }, false);
    (code == kCodes.front() ? inventory : others) |= started;
  }
  if (!inventory || others) {
    ShowBox(texts::kNotConvertible, msgbox::kCritical, texts::kTitleStartError);
    return false;
  }
  // An opening flag that cannot be read lets the run go on.
  if (!Skipping([&] { return IsSubSysInitBooked(QStringLiteral("IA")); }, true)) {
    WriteUpdateLog(texts::kLogNotBooked);
    ShowBox(texts::kNotBooked, msgbox::kCritical, texts::kTitleStartError);
    return false;
  }
  return true;
}

void frmExport::readRunValues() {
  run_.year = Skipping(
      [] {
        bool ok = false;
        const qint16 year = Login().ciYear().trimmed().toShort(&ok);
        if (!ok) throw ado::Error(13, QStringLiteral("Type mismatch"));
        return year;
      },
      qint16{0});
  run_.accId = Skipping([] { return Login().cAcc_Id(); }, QString());
  run_.lastClosedMonth =
      Skipping([&] { return GetMaxClosedPeriod(QStringLiteral("IA")); }, qint16{0});
  run_.startMonth = static_cast<qint16>(run_.lastClosedMonth + 1);
  run_.allClosed = run_.startMonth >= 13;
  if (!run_.allClosed) {
    run_.startDate = QString::number(run_.year) + QLatin1Char('-') +
                     QString::number(run_.startMonth) + QStringLiteral("-01");
    run_.lastMonthToClose = static_cast<qint16>(run_.startMonth - 1);
  } else {
    run_.startDate = run_.inventoryStartDate;
    run_.lastMonthToClose = 12;
  }
  WriteUpdateLog(texts::kLogMaxMonth + QString::number(run_.startMonth));
}

void frmExport::showProgressBar() {
  DoEvents();
  Skipping([&] {
    if (view_ != nullptr) view_->setProgressMax(100);
  });
  DoEvents();
  Skipping([&] {
    if (view_ != nullptr) view_->setProgressVisible(true);
  });
}

// ---- Conversion phase

void frmExport::convert() {
  progress(5);
  startSubsystems();
  WriteUpdateLog(texts::kLogStartRows);
  progress(22);
  setStartParameters();
  WriteUpdateLog(texts::kLogParameters);
  progress(34);
  WriteUpdateLog(texts::kLogChainStarted);
  takeOverMonthEnd();
  WriteUpdateLog(texts::kLogFlags);
  progress(48);
  rebuildLedger();
  closeMonths();
  if (checkCurrentStock() != 0) throw MonthFailed{};
  commit();
}

void frmExport::startSubsystems() {
  static const std::array<QString, 6> kCodes = {QStringLiteral("PU"), QStringLiteral("SA"),
                                                QStringLiteral("ST"), QStringLiteral("AR"),
                                                QStringLiteral("AP"), QStringLiteral("GX")};
  host::IDbKit& kit = connection();
  int value = 10;
  for (const QString& code : kCodes) {
    kit.Execute(sql::DeleteStartRow(run_.accId, code));
    kit.Execute(sql::InsertYearRow(run_.accId, run_.year, run_.startDate, run_.startMonth, code));
    kit.Execute(sql::InsertStartRow(run_.accId, code, run_.startDate));
    progress(value);
    value += 2;
  }
}

void frmExport::setStartParameters() {
  static const std::array<std::pair<QString, QString>, 6> kParameters = {{
      {QStringLiteral("PU"), QStringLiteral("dPUStartDate")},
      {QStringLiteral("SA"), QStringLiteral("dSaleStartDate")},
      {QStringLiteral("ST"), QStringLiteral("dSTStartDate")},
      {QStringLiteral("AP"), QStringLiteral("dAPStartDate")},
      {QStringLiteral("AR"), QStringLiteral("dARStartDate")},
      {QStringLiteral("GX"), QStringLiteral("dGXStartDate")},
  }};
  host::IDbKit& kit = connection();
  for (std::size_t i = 0; i < kParameters.size(); ++i) {
    const auto& [code, parameter] = kParameters[i];
    kit.Execute(sql::SetStartParameter(run_.startDate, code, parameter));
    if (i + 1 < kParameters.size()) progress(24.0 + 2.0 * static_cast<double>(i));
  }
}

void frmExport::takeOverMonthEnd() {
  connection().Execute(sql::TakeOverMonthEnd());
  connection().Execute(sql::ResetArApOpening());
}

void frmExport::rebuildLedger() {
  connection().Execute(sql::DeleteLedger());
  connection().Execute(sql::OpeningLedger(run_.inventoryStartMonth));
}

void frmExport::commit() {
  progress(100);
  if (beforeCommit_) beforeCommit_(connection(), run_);
  connection().CommitTrans();
  outcome_ = Outcome::Committed;
}

// After the commit nothing can turn the run into a failure: a message box or
// a view that fails is passed over, and the log never throws.
void frmExport::finishCommitted() {
  ShowBox(texts::kDone, msgbox::kOkOnly, texts::kTitleDone);
  WriteUpdateLog(texts::kLogDone);
  if (view_ == nullptr) return;
  try {
    view_->setProgressVisible(false);
    view_->close();
  } catch (...) {
  }
}

void frmExport::fail(const QString& reason) {
  ShowBox(texts::kFailed + reason, msgbox::kCritical, texts::kTitleFailed);
  rollbackQuietly();
  WriteUpdateLog(texts::kFailed + reason);
  DoEvents();
  outcome_ = Outcome::RolledBack;
  if (view_ == nullptr) return;
  try {
    view_->setProgressVisible(false);
  } catch (...) {
  }
}

}  // namespace modora::convert
