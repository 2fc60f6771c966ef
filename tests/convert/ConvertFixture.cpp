/*
 * Builds and inspects a test world for the conversion tool. The fixture constructor binds fake
 * services into this thread's session and seeds the embedded store with periods, subsystem rows,
 * start dates, a warehouse and two items, all inside one transaction. Tests then add rows through
 * the seeding helpers and run the form through load or press. Afterwards they read back sorted
 * table dumps, the log file's messages, message boxes and the kit's statement log. FaultyKit wraps
 * another kit, records each SQL text it is asked to run and throws injected errors for matching
 * prefixes, while InstallKit registers a kit with the fake factory.
 */
#include "convert/ConvertFixture.h"

#include <modora/ado/Error.h>
#include <modora/entry/Session.h>
#include <modora/text/SqlText.h>

#include <QDate>
#include <algorithm>

namespace modora::test {
namespace {

using text::SqlLiteral;

QString Lit(const QString& v) {
  // The "<null>" marker becomes a bare null and anything else becomes a quoted SQL literal, so
  // helpers can store NULL in nullable columns.
  return v == QLatin1String("<null>") ? QStringLiteral("null") : SqlLiteral(v);
}

// Qualifies a table with the account database, e.g. "GL_mend" becomes kAccDb followed by
// "..GL_mend".
QString Db(const QString& table) { return kAccDb + QStringLiteral("..") + table; }

QStringList Joined(const std::vector<QStringList>& rows) {
  QStringList out;
  for (const QStringList& r : rows) out << r.join(QLatin1Char('|'));
  // Sorting the joined rows makes comparisons independent of the order in which the store returns
  // rows.
  std::sort(out.begin(), out.end());
  return out;
}

// The message of a log line: after the ':' that ends the date and time (the
// first one not followed by a digit; no message begins with one).
QString LogMessage(const QString& line) {
  // The bound i + 1 < size keeps line[i + 1] in range. In "2005-01-01 10:20:30:start" the colons
  // before digits are skipped and the cut falls before "start"; a line with no such colon comes
  // back whole.
  for (qsizetype i = 0; i + 1 < line.size(); ++i)
    if (line[i] == QLatin1Char(':') && !line[i + 1].isDigit()) return line.mid(i + 1);
  return line;
}

}  // namespace

void BindOlderSession(FakeServices& services, const QString& account, const QString& year,
                      const QString& sysConnStr, const QString& accConnStr) {
  services.login->accId = account;
  services.login->accYear = year;
  services.platform.componentFolder = QStringLiteral("/component");
  services.platform.stateFolder = QStringLiteral("/state");
  entry::Session& s = entry::CurrentSession();
  // The session keeps pointers into `services`, so `services` must outlive any use of the session.
  s.factory = &services.factory;
  s.platform = &services.platform;
  s.windows = &services.windows;
  s.build = entry::Build::Older;
  s.gLogin = services.login;
  s.gSysConnStr = sysConnStr;
  s.gAccConnStr = accConnStr;
}

// Members initialize in declaration order (fresh, store, services), so the store and its
// connection exist before services takes a pointer to that connection.
ConvertFixture::ConvertFixture() : store({kAccDb}), services(&store.connection()) {
  BindOlderSession(services, QStringLiteral("003"), QStringLiteral("2005"), store.connectionText(),
                   store.connectionText(kAccDb));

  store.connection().beginTrans();  // one write of the files, not one per row
  for (int m = 1; m <= 12; ++m) {
    // Each period ends on the day before the next month begins, e.g. m = 2 gives 2005-02-01 to
    // 2005-02-28.
    const QDate first(2005, m, 1);
    exec(QStringLiteral("insert klsystem..UA_period(cAcc_Id,iYear,iID,dBegin,dEnd) "
                        "values('003',2005,%1,'%2','%3')")
             .arg(m)
             .arg(first.toString(Qt::ISODate),
                  first.addMonths(1).addDays(-1).toString(Qt::ISODate)));
  }
  startSubsystem(QStringLiteral("GL"));
  startSubsystem(QStringLiteral("IA"));
  // Only period 0 gets bflag and bflag_IA set to 1 (opening booked); periods 1..12 start with both
  // at 0, i.e. nothing closed.
  for (int p = 0; p <= 12; ++p)
    exec(QStringLiteral("insert %1(iPeriod,bflag,bflag_IA) values(%2,%3,%4)")
             .arg(Db(QStringLiteral("GL_mend")))
             .arg(p)
             .arg(p == 0 ? 1 : 0)
             .arg(p == 0 ? 1 : 0));
  exec(QStringLiteral("insert %1(cSysID,cName,cValue) values('IA','dIAStartDate','2005-01-01')")
           .arg(Db(QStringLiteral("AccInformation"))));
  exec(QStringLiteral("insert %1(cSysID,cName,cValue) values('GL','dGLStartDate','2005-01-01')")
           .arg(Db(QStringLiteral("AccInformation"))));
  // Each of the six subsystems gets a start-date parameter with an empty value.
  for (const auto& [code, name] : {std::pair{"PU", "dPUStartDate"},
                                   {"SA", "dSaleStartDate"},
                                   {"ST", "dSTStartDate"},
                                   {"AP", "dAPStartDate"},
                                   {"AR", "dARStartDate"},
                                   {"GX", "dGXStartDate"}})
    exec(QStringLiteral("insert %1(cSysID,cName,cValue) values('%2','%3','')")
             .arg(Db(QStringLiteral("AccInformation")), QLatin1String(code), QLatin1String(name)));
  exec(QStringLiteral("insert %1(cWhCode,cWhName) values('W1','main')")
           .arg(Db(QStringLiteral("Warehouse"))));
  exec(QStringLiteral("insert %1(cInvCode,cInvName,iInvExchRate) values('I1','one',2)")
           .arg(Db(QStringLiteral("Inventory"))));
  exec(QStringLiteral("insert %1(cInvCode,cInvName,iInvExchRate) values('I2','two',null)")
           .arg(Db(QStringLiteral("Inventory"))));
  store.connection().commitTrans();
}

// The view is declared after the form, so it is destroyed first; detaching it here stops the form
// from holding a pointer to a destroyed view.
ConvertFixture::~ConvertFixture() { form.attachView(nullptr); }

void ConvertFixture::closeThrough(int through) {
  // Period 0 is left untouched, and a `through` below 1 updates no row.
  exec(QStringLiteral("update %1 set bflag_IA=1 where iPeriod between 1 and %2")
           .arg(Db(QStringLiteral("GL_mend")))
           .arg(through));
}

void ConvertFixture::setInventoryStart(const QString& date) {
  exec(QStringLiteral("update %1 set cValue=%2 where cSysID='IA' and cName='dIAStartDate'")
           .arg(Db(QStringLiteral("AccInformation")), SqlLiteral(date)));
}

void ConvertFixture::startSubsystem(const QString& code) {
  // Writes two rows per subsystem: a start row under year 9999 carrying the start date and user,
  // and a 2005 year row with iModiPeri 0.
  exec(QStringLiteral("insert klsystem..UA_Account_sub(cAcc_Id,iYear,cSub_Id,dSubSysUsed,cUser_Id) "
                      "values('003',9999,%1,'2005-01-01','admin')")
           .arg(SqlLiteral(code)));
  exec(QStringLiteral("insert klsystem..UA_Account_sub(cAcc_Id,iYear,cSub_Id,iModiPeri) "
                      "values('003',2005,%1,0)")
           .arg(SqlLiteral(code)));
}

void ConvertFixture::opening(const QString& wh, const QString& inv, const QString& free1,
                             const QString& free2, double quantity) {
  exec(QStringLiteral("insert %1(cWhCode,cInvCode,cFree1,cFree2,IAInQuantity,cVouType,dKeepDate) "
                      "values(%2,%3,%4,%5,%6,'34','2005-01-01')")
           .arg(Db(QStringLiteral("IA_Subsidiary")), SqlLiteral(wh), SqlLiteral(inv), Lit(free1),
                Lit(free2))
           .arg(quantity));
}

int ConvertFixture::document(const QString& wh, bool receipt, const QString& vouchType,
                             const QString& date, const std::vector<Line>& lines,
                             const QString& accounter) {
  // The id is max(ID)+1, or 1 on an empty RdRecord; the header row and all its lines share this
  // id.
  const int id = store
                     .scalar(QStringLiteral("select isnull(max(ID),0)+1 from %1")
                                 .arg(Db(QStringLiteral("RdRecord"))))
                     .toInt();
  exec(QStringLiteral("insert %1(ID,cWhCode,bRdFlag,cVouchType,dDate,cAccounter) "
                      "values(%2,%3,%4,%5,%6,%7)")
           .arg(Db(QStringLiteral("RdRecord")))
           .arg(id)
           .arg(SqlLiteral(wh))
           .arg(receipt ? 1 : 0)
           .arg(SqlLiteral(vouchType), SqlLiteral(date), Lit(accounter)));
  for (const Line& l : lines)
    exec(QStringLiteral("insert %1(ID,cInvCode,cFree1,cFree2,cBatch,iQuantity,iNum) "
                        "values(%2,%3,%4,%5,%6,%7,%8)")
             .arg(Db(QStringLiteral("RdRecords")))
             .arg(id)
             .arg(SqlLiteral(l.inv), Lit(l.free1), Lit(l.free2), Lit(l.batch))
             .arg(l.quantity)
             .arg(l.num == QLatin1String("<null>") ? QStringLiteral("null") : l.num));
  return id;
}

void ConvertFixture::load() {
  form.attachView(&view);
  form.Form_Load();
}

void ConvertFixture::press() {
  // press always runs Form_Load first, so a test needs no separate load call.
  load();
  view.pressExport();
}

QStringList ConvertFixture::table(const QString& name) {
  // Names that already contain ".." (e.g. "klsystem..UA_Account_sub") are used as given.
  const QString qualified = name.contains(QLatin1String("..")) ? name : Db(name);
  return Joined(store.rows(QStringLiteral("select * from ") + qualified));
}

QStringList ConvertFixture::snapshotAll() {
  QStringList all;
  for (const QString& t : {QStringLiteral("klsystem..UA_Account_sub"),
                           QStringLiteral("AccInformation"), QStringLiteral("GL_Mend"),
                           QStringLiteral("ST_TotalAccount"), QStringLiteral("CurrentStock")}) {
    all << QStringLiteral("== ") + t;
    all << table(t);
  }
  return all;
}

QStringList ConvertFixture::ledger() {
  return Joined(store.rows(
      QStringLiteral("select iMonth,cWhCode,cInvCode,cFree1,cFree2,cBatch,iBeginQuantity,iBeginNum,"
                     "iIncomeQuantity,iIncomeNum,iSentOutQuantity,iSentOutNum from ") +
      Db(QStringLiteral("ST_TotalAccount"))));
}

QStringList ConvertFixture::currentStock() {
  return Joined(
      store.rows(QStringLiteral("select cWhCode,cInvCode,cFree1,cFree2,iQuantity,iNum from ") +
                 Db(QStringLiteral("CurrentStock"))));
}

QStringList ConvertFixture::logLines() const {
  const auto it = services.fileSystem->files.find(QStringLiteral("/component/UpdateIA.log"));
  // When the tool wrote no log file, the result is an empty list.
  if (it == services.fileSystem->files.end()) return {};
  QStringList out;
  for (const QString& line : it->second.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    out << LogMessage(line);
  return out;
}

QStringList ConvertFixture::boxes() const {
  QStringList out;
  for (const QString& e : services.log.matching(QStringLiteral("Platform.MsgBox("))) {
    // "Platform.MsgBox(prompt,buttons,title)": the title and buttons hold no comma.
    const QString inner = e.mid(16, e.size() - 17);
    const qsizetype titleAt = inner.lastIndexOf(QLatin1Char(','));
    // The buttons comma is the last one before the title comma.
    const qsizetype buttonsAt = inner.lastIndexOf(QLatin1Char(','), titleAt - 1);
    out << inner.left(buttonsAt) + QLatin1Char('|') +
               inner.mid(buttonsAt + 1, titleAt - buttonsAt - 1) + QLatin1Char('|') +
               inner.mid(titleAt + 1);
  }
  return out;
}

QStringList ConvertFixture::kitStatements() const {
  QStringList out;
  // Entries logged before the first BeginTrans are skipped; everything after it is kept.
  bool begun = false;
  for (const QString& e : services.log.entries()) {
    if (e == QLatin1String("DbKit.BeginTrans()")) begun = true;
    if (!begun) continue;
    if (e.startsWith(QLatin1String("DbKit.Execute(")))
      out << QStringLiteral("Execute:") + e.mid(14, e.size() - 15);
    else if (e.startsWith(QLatin1String("DbKit.OpenRecordset("))) {
      const QString inner = e.mid(20, e.size() - 21);
      const qsizetype comma = inner.lastIndexOf(QLatin1Char(','));
      // The option follows the last comma, e.g. "DbKit.OpenRecordset(select 1,3)" becomes
      // "Open3:select 1".
      out << QStringLiteral("Open") + inner.mid(comma + 1) + QLatin1Char(':') + inner.left(comma);
    } else if (e.startsWith(QLatin1String("DbKit.")))
      out << e.mid(6);
  }
  return out;
}

int FaultyKit::attempts(const QString& prefix) const {
  return static_cast<int>(std::count_if(seen_.begin(), seen_.end(),
                                        [&](const QString& s) { return s.startsWith(prefix); }));
}

void FaultyKit::check(const QString& sql) {
  // Every text is recorded, including ones that then throw, so attempts counts failed tries too.
  seen_.push_back(sql);
  for (Fault& f : faults_) {
    // The first fault with times left whose prefix matches fires and uses up one try; the
    // statement then never reaches the wrapped kit.
    if (f.times > 0 && sql.startsWith(f.prefix)) {
      --f.times;
      throw ado::Error(f.number, QStringLiteral("injected failure %1").arg(f.number));
    }
  }
}

void InstallKit(FakeServices& services, std::shared_ptr<host::IDbKit> kit) {
  // The lambda holds the shared_ptr, so every creation through the factory returns this same
  // instance.
  services.factory.add<host::IDbKit>(host::progid::kDbKit, [kit] { return kit; });
}

}  // namespace modora::test
