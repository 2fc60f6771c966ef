// The conversion window: its events, the tool's connection and the lookups of
// the preparation phase.
#include <modora/convert/frmExport.h>

#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>
#include <modora/host/DbKit.h>

#include "convert/ConvertSql.h"
#include "convert/ConvertTexts.h"
#include "convert/Traps.h"

namespace modora::convert {
namespace {

// VB's Trim: blanks only.
QString TrimBlanks(const QString& s) {
  // Only spaces are stripped; tabs and line breaks stay, so " ab\t " becomes "ab\t".
  qsizetype b = 0;
  qsizetype e = s.size();
  while (b < e && s[b] == QLatin1Char(' ')) ++b;
  while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
  return s.mid(b, e - b);
}

QString NoticesText() {
  const QString gap = QStringLiteral("\r\n\r\n");
  QString text = texts::kNoticeHeader;
  // Each notice is preceded by two CRLFs, so with two notices the text is the header, a blank
  // line, notice one, a blank line, notice two.
  for (const QString& notice : texts::kNotices) text += gap + notice;
  return text;
}

// A connection of its own on the account database, for a GL_mend lookup.
std::shared_ptr<ado::Connection> OpenAccountConnection() {
  std::shared_ptr<ado::Connection> c = entry::NewConnection();
  if (!c)
    throw ado::Error(ado::Error::kConnectionFailure,
                     QStringLiteral("The host cannot create a database connection."));
  // Opened on the session's account connection text, apart from the kit that connection() returns.
  c->open(entry::CurrentSession().gAccConnStr);
  return c;
}

// The first field of the first row of a lookup on a connection of its own;
// nullopt when there is no row.
std::optional<ado::Value> FirstValue(const QString& sql) {
  std::shared_ptr<ado::Connection> c = OpenAccountConnection();
  std::optional<ado::Value> v;
  try {
    ado::Recordset rs = c->openRecordset(sql);
    if (!rs.eof()) v = rs.field(0);
  } catch (...) {
    entry::CloseConn(c);
    throw;
  }
  entry::CloseConn(c);
  return v;
}

}  // namespace

// One closing trap per form, so its silent-retry counter is shared by every month step this form
// runs.
frmExport::frmExport() : closingTrap_(std::make_unique<ClosingTrap>()) {}
frmExport::~frmExport() = default;

void frmExport::Form_Load() {
  if (view_ == nullptr) return;
  view_->setCaption(design::kCaption);
  view_->setProcessText(NoticesText());
  view_->setProgressVisible(false);
}

void frmExport::Form_Unload() {
  // There is nothing to close if the kit was never created; close errors are ignored and the kit
  // is dropped, so a later kit() call creates a new one.
  if (!kit_) return;
  try {
    kit_->Close();
  } catch (...) {
  }
  kit_.reset();
}

void frmExport::OptAgree_Click(int index) {
  // Choosing the disagree option acts as Cancel; any other index does nothing.
  if (index == design::kDisagreeIndex) cmdCancel_Click();
}

void frmExport::cmdCancel_Click() {
  // Cancel is ignored while running_ is set, so the window cannot close in the middle of a
  // conversion.
  if (running_ || view_ == nullptr) return;
  view_->close();
}

host::IDbKit* frmExport::kit() {
  // The kit is created on first use; with no factory, or a null result, it stays empty and the
  // next call tries again.
  if (!kit_) {
    const entry::Session& s = entry::CurrentSession();
    if (s.factory != nullptr) kit_ = s.factory->create<host::IDbKit>(host::progid::kDbKit);
  }
  return kit_.get();
}

host::IDbKit& frmExport::connection() {
  host::IDbKit* k = kit();
  // A missing kit becomes an ado::Error, so callers inside underMainTrap handle it like any other
  // database error.
  if (k == nullptr)
    throw ado::Error(ado::Error::kInvalidState,
                     QStringLiteral("The database kit VeVuZar cannot be created."));
  return *k;
}

bool frmExport::embeddedStore() const {
  try {
    // Connection text that cannot be parsed counts as not embedded, which sends the month step to
    // the row-by-row form.
    return ado::ConnectionText::parse(entry::CurrentSession().gAccConnStr).isEmbedded();
  } catch (const ado::Error&) {
    return false;
  }
}

void frmExport::rollbackQuietly() {
  try {
    connection().RollbackTrans();
  } catch (...) {
    // Already rolled back (by a month step) or never begun.
  }
}

void frmExport::progress(double value) {
  host::IPlatform* platform = entry::CurrentSession().platform;
  // DoEvents runs before the bar moves, so pending window events are processed during long steps.
  if (platform != nullptr) platform->DoEvents();
  if (view_ != nullptr) view_->setProgressValue(value);
}

QString frmExport::getAccInfo(const QString& CSysID, const QString& cName) {
  // The first column of the first row, with blanks trimmed; no row gives an empty string, and so
  // does a null field, through Null2Str.
  ado::Recordset rs = connection().OpenRecordset(sql::AccInfo(CSysID, cName));
  if (rs.eof()) return {};
  return TrimBlanks(entry::Null2Str(rs.field(0)));
}

bool frmExport::IsSubSysStarted(const QString& code) {
  const entry::Session& s = entry::CurrentSession();
  // Without a login, the year and account passed to the query are empty strings.
  const QString year = s.gLogin ? s.gLogin->ciYear() : QString();
  const QString acc = s.gLogin ? s.gLogin->cAcc_Id() : QString();
  ado::Recordset rs = connection().OpenRecordset(sql::SubSysStarted(code, year, acc));
  // Started means a row exists and its imodiperi shows non-empty text.
  return !rs.eof() && !entry::Null2Str(rs.field(QStringLiteral("imodiperi"))).isEmpty();
}

bool frmExport::IsSubSysInitBooked(const QString& code) {
  // A missing row or a null flag raises an error with VB's number and message; any other non-zero
  // value, such as 1 or -1, counts as booked.
  const std::optional<ado::Value> flag = FirstValue(sql::InitBooked(code));
  if (!flag)
    throw ado::Error(ado::Error::kNoCurrentRecord,
                     QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                    "deleted."));
  if (flag->isNull()) throw ado::Error(94, QStringLiteral("Invalid use of Null"));
  return flag->toReal() != 0;
}

qint16 frmExport::GetMaxClosedPeriod(const QString& code) {
  const std::optional<ado::Value> period = FirstValue(sql::MaxClosedPeriod(code));
  // No row gives 0; otherwise the value is narrowed to 16 bits.
  return period ? static_cast<qint16>(period->toInt()) : qint16{0};
}

}  // namespace modora::convert
