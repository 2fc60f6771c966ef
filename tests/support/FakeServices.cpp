/*
 * Implements fake host services for the tests. Most members add a call text such as
 * "Pub.MsgBox(a,0,t)" to a shared CallLog and ask their fault list whether a test told that member
 * to fail. They then answer from fields, queued answers, callbacks, an in-memory file map or a
 * real ado::Connection. FakeServices builds one of each fake on the same log and registers factory
 * entries that log "Create(progId)" and hand out that one instance. ADO connections are the
 * exception: each request makes a new one that logs every statement. FreshSession resets this
 * thread's entry session when it is built and again when destroyed.
 */
#include "support/FakeServices.h"

#include <modora/ado/Error.h>
#include <modora/console/FrmSysStart.h>
#include <modora/entry/Session.h>
#include <modora/picker/FrmSelAcc_id.h>

#include <stdexcept>

namespace modora::test {

namespace {

// Arguments are joined without quoting, so a comma inside an argument cannot be told from a
// separator when a log entry is parsed.
QString Call(const QString& member, const QStringList& args = {}) {
  return member + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString LogVariant(const QVariant& v) {
  // An invalid QVariant logs as "<missing>", which keeps an omitted argument apart from an empty
  // text.
  return v.isValid() ? v.toString() : QStringLiteral("<missing>");
}

QString LogLogin(const host::LoginRef& login) {
  return login ? QStringLiteral("login") : QStringLiteral("nothing");
}

}  // namespace

QStringList CallLog::matching(const QString& prefix) const {
  QStringList out;
  for (const QString& e : entries_)
    if (e.startsWith(prefix)) out << e;
  return out;
}

QStringList CallLog::take() {
  // A moved-from QStringList is valid but unspecified, so the clear makes sure the next calls
  // start on an empty log.
  QStringList out = std::move(entries_);
  entries_.clear();
  return out;
}

// Keyed by the bare member name each fake passes, such as "MsgBox", not by the logged
// "Pub.MsgBox". The throw is std::runtime_error, not ado::Error.
void Faults::check(const QString& member) const {
  if (failing_.count(member) != 0)
    throw std::runtime_error("fake told to fail: " + member.toStdString());
}

QString LogList(const QStringList& list) {
  return QLatin1Char('[') + list.join(QLatin1Char('|')) + QLatin1Char(']');
}

QString LogFlag(bool flag) { return flag ? QStringLiteral("true") : QStringLiteral("false"); }

// ---- FakeLogin

namespace {
class FakeKlSystemDb : public host::IKlSystemDb {
 public:
  explicit FakeKlSystemDb(QString name) : name_(std::move(name)) {}
  QString Name() const override { return name_; }

 private:
  QString name_;
};
}  // namespace

// The login getters add nothing to the log; they only check faults and return the fields a test
// set.
QString FakeLogin::cUserId() const {
  check(QStringLiteral("cUserId"));
  return userId;
}
QString FakeLogin::cUserName() const {
  check(QStringLiteral("cUserName"));
  return userName;
}
bool FakeLogin::isadmin() const {
  check(QStringLiteral("isadmin"));
  return admin;
}
QString FakeLogin::klDBName() const {
  check(QStringLiteral("klDBName"));
  return dbName;
}
std::shared_ptr<host::IKlSystemDb> FakeLogin::KlSystemDb() const {
  check(QStringLiteral("KlSystemDb"));
  // An unset systemDbName gives nullptr; otherwise each call returns a new object holding the
  // name.
  if (!systemDbName) return nullptr;
  return std::make_shared<FakeKlSystemDb>(*systemDbName);
}
QString FakeLogin::cAcc_Id() const {
  check(QStringLiteral("cAcc_Id"));
  return accId;
}
QString FakeLogin::ciYear() const {
  check(QStringLiteral("ciYear"));
  return accYear;
}

// ---- FakePub

QString FakePub::GetResString(const QString& key) {
  // Texts are logged only when logTexts is on. An unknown key comes back as itself, which is why a
  // shown message reads as its key.
  if (logTexts) log_.add(Call(QStringLiteral("Pub.GetResString"), {key}));
  check(QStringLiteral("GetResString"));
  const auto it = texts.find(key);
  return it == texts.end() ? key : it->second;
}

// Each "{n}" is replaced by args[n], so "Year {0} of {1}" with ["2005","001"] gives "Year 2005 of
// 001". A brace with no closing brace, a non-number inside, or an index outside args is copied
// character by character as written.
QString FakePub::GetResFormatString(QString& key, QStringList& args) {
  if (logTexts) log_.add(Call(QStringLiteral("Pub.GetResFormatString"), {key, LogList(args)}));
  check(QStringLiteral("GetResFormatString"));
  // The key and args are recorded before substitution, so a test can check what was asked for.
  formatRequests.emplace_back(key, args);
  const auto it = texts.find(key);
  const QString pattern = it == texts.end() ? key : it->second;
  QString out;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == QLatin1Char('{')) {
      const qsizetype close = pattern.indexOf(QLatin1Char('}'), i + 1);
      bool ok = false;
      const int n = close > i ? pattern.mid(i + 1, close - i - 1).toInt(&ok) : -1;
      if (ok && n >= 0 && n < args.size()) {
        out += args[n];
        i = close;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

int FakePub::MsgBox(QString& prompt, int buttons, const QString& title) {
  // The entry is added before the fault check, so a MsgBox told to fail still shows up in
  // shownMessages.
  log_.add(Call(QStringLiteral("Pub.MsgBox"), {prompt, QString::number(buttons), title}));
  check(QStringLiteral("MsgBox"));
  return msgBoxAnswers.next();
}

void FakePub::HelpX(const QString& topic, host::Form& window, host::LoginRef& login,
                    const host::AppObject&, bool flag) {
  log_.add(Call(QStringLiteral("Pub.HelpX"),
                {topic, window.formName(), LogLogin(login), LogFlag(flag)}));
  check(QStringLiteral("HelpX"));
}

void FakePub::FrmUnLoad() {
  log_.add(Call(QStringLiteral("Pub.FrmUnLoad")));
  check(QStringLiteral("FrmUnLoad"));
}

void FakePub::KLTlbResize(host::Form& window) {
  log_.add(Call(QStringLiteral("Pub.KLTlbResize"), {window.formName()}));
  check(QStringLiteral("KLTlbResize"));
}

void FakePub::SetKLTlbStyle(host::Form& window, bool flag) {
  log_.add(Call(QStringLiteral("Pub.SetKLTlbStyle"), {window.formName(), LogFlag(flag)}));
  check(QStringLiteral("SetKLTlbStyle"));
}

bool FakePub::IsLockFun(std::shared_ptr<host::IClsCommon>& srv, host::LoginRef& login,
                        const QString& table, int mode) {
  log_.add(Call(QStringLiteral("Pub.IsLockFun"), {table, QString::number(mode)}));
  check(QStringLiteral("IsLockFun"));
  // The login and service handed over are kept so a test can check them.
  lockLogin = login;
  lockService = srv;
  // Only mode 2 takes a queued answer; every other mode answers false and leaves the queue alone.
  return mode == 2 ? lockAnswers.next() : false;
}

// ---- FakeClsCommon

void FakeClsCommon::Init(const QString& connectionText) {
  log_.add(Call(QStringLiteral("SrvCommon.Init"), {connectionText}));
  check(QStringLiteral("Init"));
  initText = connectionText;
}

bool FakeClsCommon::Status() {
  log_.add(Call(QStringLiteral("SrvCommon.Status")));
  check(QStringLiteral("Status"));
  return status;
}

std::optional<ado::Recordset> FakeClsCommon::OpenX(QString& sql) {
  bool ok = false;
  QString error;
  // This form throws the ok flag and error text away.
  return OpenX(sql, ok, error);
}

std::optional<ado::Recordset> FakeClsCommon::OpenX(QString& sql, bool& ok, QString& error) {
  log_.add(Call(QStringLiteral("SrvCommon.OpenX"), {sql}));
  check(QStringLiteral("OpenX"));
  // ok turns true only once a recordset opens. Failures return nullopt with an error text, checked
  // in this order: the configured openXError, then a missing connection, then the ado::Error
  // description.
  ok = false;
  if (openXError) {
    error = *openXError;
    return std::nullopt;
  }
  if (connection == nullptr) {
    error = QStringLiteral("no connection");
    return std::nullopt;
  }
  try {
    ado::Recordset rs = connection->openRecordset(sql);
    ok = true;
    return rs;
  } catch (const ado::Error& e) {
    error = e.description();
    return std::nullopt;
  }
}

bool FakeClsCommon::AddInDiffDB(QString& record, QStringList& statements, QString& database,
                                const QString& table, QString& error) {
  log_.add(Call(QStringLiteral("SrvCommon.AddInDiffDB"),
                {record, LogList(statements), database, table}));
  check(QStringLiteral("AddInDiffDB"));
  lastRecord = record;
  lastStatements = statements;
  lastDatabase = database;
  // The last* fields are set before the callback, so a test sees them either way. A callback set
  // by the test replaces the queued answers entirely; without one, the error text is set only when
  // the queued answer is false.
  if (onAddInDiffDB) return onAddInDiffDB(record, statements, database, error);
  const bool applied = addInDiffDBAnswers.next();
  if (!applied) error = addInDiffDBError;
  return applied;
}

// ---- FakeArPub

void FakeArPub::Init(host::LoginRef& login, const QVariant& optional2, const QVariant& optional3,
                     const QString& sysId) {
  log_.add(Call(QStringLiteral("ArPub.Init"),
                {LogLogin(login), LogVariant(optional2), LogVariant(optional3), sysId}));
  check(QStringLiteral("Init"));
  initLogin = login;
}

void FakeArPub::ExecARStart(QString& firstDate) {
  log_.add(Call(QStringLiteral("ArPub.ExecARStart"), {firstDate}));
  check(QStringLiteral("ExecARStart"));
}

// ---- FakeFormLayout

void FakeFormLayout::SetXAMLFileRootPath(const QString& path) {
  log_.add(Call(QStringLiteral("FormLayout.SetXAMLFileRootPath"), {path}));
  check(QStringLiteral("SetXAMLFileRootPath"));
}

void FakeFormLayout::InitFormLayout(host::Form& window, const QString& layoutName) {
  log_.add(Call(QStringLiteral("FormLayout.InitFormLayout"), {window.formName(), layoutName}));
  check(QStringLiteral("InitFormLayout"));
}

// ---- FakeDatePicker

QString FakeDatePicker::pick(const QVariant&) {
  log_.add(Call(QStringLiteral("DatePicker.pick")));
  check(QStringLiteral("pick"));
  return dates.next();
}

// ---- FakeDbKit

void FakeDbKit::Open(const QString& connectionText) {
  log_.add(Call(QStringLiteral("DbKit.Open"), {connectionText}));
  check(QStringLiteral("Open"));
  conn_.open(connectionText);
}

void FakeDbKit::BeginTrans() {
  log_.add(Call(QStringLiteral("DbKit.BeginTrans")));
  check(QStringLiteral("BeginTrans"));
  conn_.beginTrans();
}

void FakeDbKit::CommitTrans() {
  log_.add(Call(QStringLiteral("DbKit.CommitTrans")));
  check(QStringLiteral("CommitTrans"));
  conn_.commitTrans();
}

void FakeDbKit::RollbackTrans() {
  log_.add(Call(QStringLiteral("DbKit.RollbackTrans")));
  check(QStringLiteral("RollbackTrans"));
  conn_.rollbackTrans();
}

void FakeDbKit::Execute(const QString& sql) {
  log_.add(Call(QStringLiteral("DbKit.Execute"), {sql}));
  check(QStringLiteral("Execute"));
  conn_.execute(sql);
}

ado::Recordset FakeDbKit::OpenRecordset(const QString& sql, int option) {
  log_.add(Call(QStringLiteral("DbKit.OpenRecordset"), {sql, QString::number(option)}));
  check(QStringLiteral("OpenRecordset"));
  // kChangeable opens an optimistic recordset; any other option opens a read-only one.
  return conn_.openRecordset(
      sql, option == kChangeable ? ado::LockType::Optimistic : ado::LockType::ReadOnly);
}

void FakeDbKit::Close() {
  log_.add(Call(QStringLiteral("DbKit.Close")));
  check(QStringLiteral("Close"));
  conn_.close();
}

// ---- FakeFileSystem

class FakeTextStream : public host::ITextStream {
 public:
  // The stream holds a reference to its file system, so it must not outlive it.
  FakeTextStream(FakeFileSystem& fs, QString path) : fs_(fs), path_(std::move(path)) {}
  void Write(const QString& text) override {
    fs_.log_.add(Call(QStringLiteral("TextStream.Write"), {text}));
    fs_.check(QStringLiteral("Write"));
    // Writes append to the file's map entry; opening clears that entry first unless the mode is
    // appending.
    fs_.files[path_] += text;
  }
  // Close logs but runs no fault check.
  void Close() override { fs_.log_.add(Call(QStringLiteral("TextStream.Close"))); }

 private:
  FakeFileSystem& fs_;
  QString path_;
};

bool FakeFileSystem::FileExists(const QString& path) {
  log_.add(Call(QStringLiteral("FileSystem.FileExists"), {path}));
  check(QStringLiteral("FileExists"));
  return files.count(path) != 0;
}

std::unique_ptr<host::ITextStream> FakeFileSystem::OpenTextFile(const QString& path, int mode,
                                                                bool create, int format) {
  log_.add(Call(QStringLiteral("FileSystem.OpenTextFile"),
                {path, QString::number(mode), LogFlag(create), QString::number(format)}));
  check(QStringLiteral("OpenTextFile"));
  // A missing file throws unless create is set, in which case operator[] makes an empty entry.
  if (files.count(path) == 0) {
    if (!create) throw std::runtime_error("File not found");
    files[path];
  }
  // Every mode other than appending truncates, whether or not the file already existed.
  if (mode != kForAppending) files[path].clear();
  return std::make_unique<FakeTextStream>(*this, path);
}

std::unique_ptr<host::ITextStream> FakeFileSystem::CreateTextFile(const QString& path,
                                                                  bool overwrite, bool unicode) {
  log_.add(Call(QStringLiteral("FileSystem.CreateTextFile"),
                {path, LogFlag(overwrite), LogFlag(unicode)}));
  check(QStringLiteral("CreateTextFile"));
  // An existing file throws unless overwrite is set; otherwise its text is cleared.
  if (files.count(path) != 0 && !overwrite) throw std::runtime_error("File already exists");
  files[path].clear();
  return std::make_unique<FakeTextStream>(*this, path);
}

// ---- FakePlatform

int FakePlatform::MsgBox(const QString& prompt, int buttons, const QString& title) {
  log_.add(Call(QStringLiteral("Platform.MsgBox"), {prompt, QString::number(buttons), title}));
  check(QStringLiteral("MsgBox"));
  return msgBoxAnswers.next();
}

bool FakePlatform::GetComputerName(QString& name, int bufferSize) {
  log_.add(Call(QStringLiteral("Platform.GetComputerName"), {QString::number(bufferSize)}));
  check(QStringLiteral("GetComputerName"));
  // With no computerName set, the call answers false and leaves name as it was.
  if (!computerName) return false;
  name = *computerName;
  return true;
}

void FakePlatform::SetBusyCursor(bool busy) {
  log_.add(Call(QStringLiteral("Platform.SetBusyCursor"), {LogFlag(busy)}));
  check(QStringLiteral("SetBusyCursor"));
}

void FakePlatform::OpenHelpFile(const QString& path) {
  log_.add(Call(QStringLiteral("Platform.OpenHelpFile"), {path}));
  check(QStringLiteral("OpenHelpFile"));
}

void FakePlatform::SendKeys(host::Form& window, const QString& keys) {
  log_.add(Call(QStringLiteral("Platform.SendKeys"), {window.formName(), keys}));
  check(QStringLiteral("SendKeys"));
}

// ---- FakeWindowHost

void FakeWindowHost::ShowConsole(console::FrmSysStart& form) {
  log_.add(Call(QStringLiteral("Windows.ShowConsole"), {form.formName(), form.mAcc_id}));
  // The form is recorded before the fault check and callback, so a show that fails still counts in
  // `shown`. The connection string is recorded as it stands at show time.
  shown.push_back({form.formName(), form.mAcc_id, form.mcCnnString});
  check(QStringLiteral("ShowConsole"));
  if (onConsole) onConsole(form);
}

void FakeWindowHost::ShowPicker(picker::FrmSelAcc_id& form) {
  log_.add(Call(QStringLiteral("Windows.ShowPicker"), {form.formName()}));
  shown.push_back({form.formName(), {}, {}});
  check(QStringLiteral("ShowPicker"));
  if (onPicker) onPicker(form);
}

void FakeWindowHost::ShowExport(convert::frmExport& form) {
  log_.add(Call(QStringLiteral("Windows.ShowExport"), {QStringLiteral("frmExport")}));
  shown.push_back({QStringLiteral("frmExport"), {}, {}});
  check(QStringLiteral("ShowExport"));
  if (onExport) onExport(form);
}

// ---- FreshSession

FreshSession::FreshSession() { entry::CurrentSession().reset(); }
// Resetting at both ends means each test starts and leaves with a blank session.
FreshSession::~FreshSession() { entry::CurrentSession().reset(); }

// ---- FakeServices

FakeServices::FakeServices(ado::Connection* store)
    : pub(std::make_shared<FakePub>(log)),
      srvCommon(std::make_shared<FakeClsCommon>(log, store)),
      arPub(std::make_shared<FakeArPub>(log)),
      formLayout(std::make_shared<FakeFormLayout>(log)),
      datePicker(std::make_shared<FakeDatePicker>(log)),
      dbKit(std::make_shared<FakeDbKit>(log)),
      fileSystem(std::make_shared<FakeFileSystem>(log)),
      platform(log),
      windows(log),
      login(std::make_shared<FakeLogin>()) {
  namespace progid = host::progid;
  // The factory entries capture this, so they must not be called after FakeServices is gone. Each
  // call logs "Create(progId)" and returns the same instance.
  const auto one = [this]<class T>(const QString& progId, std::shared_ptr<T> instance) {
    factory.add<T>(progId, [this, progId, instance]() -> std::shared_ptr<T> {
      log.add(Call(QStringLiteral("Create"), {progId}));
      return instance;
    });
  };
  // T is deduced from the argument, so the explicit shared_ptr conversions choose the interface
  // type each entry is registered under.
  one(progid::kPub, std::shared_ptr<host::IPub>(pub));
  one(progid::kSrvCommon, std::shared_ptr<host::IClsCommon>(srvCommon));
  one(progid::kArPub, std::shared_ptr<host::IArPub>(arPub));
  one(progid::kFormLayout, std::shared_ptr<host::IFormLayout>(formLayout));
  one(progid::kDatePicker, std::shared_ptr<host::IDatePicker>(datePicker));
  one(progid::kDbKit, std::shared_ptr<host::IDbKit>(dbKit));
  one(progid::kFileSystem, std::shared_ptr<host::IFileSystem>(fileSystem));
  // Unlike the other entries, each request makes a new connection. Its observer logs every
  // statement as "Sql(...)" and then passes it to sqlFault when one is set. Connections are kept
  // in `connections` so tests can reach them afterwards.
  factory.add<ado::Connection>(progid::kAdoConnection, [this]() {
    log.add(Call(QStringLiteral("Create"), {progid::kAdoConnection}));
    auto conn = std::make_shared<ado::Connection>();
    conn->setObserver([this](const QString& sql) {
      log.add(Call(QStringLiteral("Sql"), {sql}));
      if (sqlFault) sqlFault(sql);
    });
    connections.push_back(conn);
    return conn;
  });
}

}  // namespace modora::test
