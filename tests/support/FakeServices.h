// Fakes of every host service, for tests of the entry class and the windows.
//
// Each fake records its calls, in order, in one shared CallLog as
// "Service.Member(arg,arg,...)" ("Pub.MsgBox(text,64,title)",
// "SrvCommon.Status()", "Windows.ShowConsole(FrmSysStart,001)"), answers from a
// script, and can be told to throw from any member (failOn), as a faulty host
// object would. FakeServices bundles one of each, registered in a
// ServiceFactory under the names the component asks for; the factory logs
// every creation as "Create(<name>)", and `missing` unregisters a service so
// that creating it gives nothing. Values: lists are shown as [a|b], flags as
// true/false, windows by their form name, an omitted argument as <missing>, an
// unset login as nothing.
#pragma once

#include <modora/ado/Connection.h>
#include <modora/entry/WindowHost.h>
#include <modora/host/ArPub.h>
#include <modora/host/ClsCommon.h>
#include <modora/host/DatePicker.h>
#include <modora/host/DbKit.h>
#include <modora/host/FileSystem.h>
#include <modora/host/FormLayout.h>
#include <modora/host/Login.h>
#include <modora/host/Platform.h>
#include <modora/host/Pub.h>
#include <modora/host/ServiceFactory.h>

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace modora::test {

// The calls of all fakes of one test, in the order they were made.
class CallLog {
 public:
  void add(const QString& entry) { entries_ << entry; }
  const QStringList& entries() const { return entries_; }
  // The entries that begin with `prefix` ("Pub.MsgBox"), in order.
  QStringList matching(const QString& prefix) const;
  // The entries so far; the log is empty afterwards.
  QStringList take();
  void clear() { entries_.clear(); }

 private:
  QStringList entries_;
};

// Answers handed out in the order they were queued, then `otherwise`.
template <class T>
class Script {
 public:
  explicit Script(T fallback = T{}) : otherwise(std::move(fallback)) {}
  Script& then(T answer) {
    queue_.push_back(std::move(answer));
    return *this;
  }
  T next() {
    if (queue_.empty()) return otherwise;
    T answer = std::move(queue_.front());
    queue_.pop_front();
    return answer;
  }
  bool exhausted() const { return queue_.empty(); }
  T otherwise;

 private:
  std::deque<T> queue_;
};

// Members told to throw std::runtime_error when called, by member name.
class Faults {
 public:
  void failOn(const QString& member) { failing_.insert(member); }
  void heal(const QString& member) { failing_.erase(member); }
  void check(const QString& member) const;

 private:
  std::set<QString> failing_;
};

// Argument formatting shared by the fakes.
QString LogList(const QStringList& list);  // [a|b]
QString LogFlag(bool flag);                // true / false

// The login object. Reads are not logged; every member can be made to throw.
class FakeLogin : public host::ILogin, public Faults {
 public:
  QString userId = QStringLiteral("demo");
  QString userName = QStringLiteral("Demo");
  bool admin = true;
  QString dbName;  // klDBName
  // KlSystemDb().Name(); nothing gives a login without a KlSystemDb object.
  std::optional<QString> systemDbName;
  QString accId;    // cAcc_Id
  QString accYear;  // ciYear

  QString cUserId() const override;
  QString cUserName() const override;
  bool isadmin() const override;
  QString klDBName() const override;
  std::shared_ptr<host::IKlSystemDb> KlSystemDb() const override;
  QString cAcc_Id() const override;
  QString ciYear() const override;
};

class FakePub : public host::IPub, public Faults {
 public:
  explicit FakePub(CallLog& log) : log_(log) {}

  std::map<QString, QString> texts;  // resource texts; an unknown key answers the key
  bool logTexts = false;             // also log GetResString and GetResFormatString
  Script<int> msgBoxAnswers{host::msgbox::kAnswerOk};
  Script<bool> lockAnswers{false};  // IsLockFun with mode 2: true = locked by another
  // Every GetResFormatString request: the key and the list as handed over.
  std::vector<std::pair<QString, QStringList>> formatRequests;
  // The login and service the last IsLockFun received.
  host::LoginRef lockLogin;
  std::shared_ptr<host::IClsCommon> lockService;

  QString GetResString(const QString& key) override;
  // Fills {0}, {1}, ... from `args` in one pass.
  QString GetResFormatString(QString& key, QStringList& args) override;
  int MsgBox(QString& prompt, int buttons, const QString& title) override;
  void HelpX(const QString& topic, host::Form& window, host::LoginRef& login,
             const host::AppObject& app, bool flag) override;
  void FrmUnLoad() override;
  void KLTlbResize(host::Form& window) override;
  void SetKLTlbStyle(host::Form& window, bool flag) override;
  bool IsLockFun(std::shared_ptr<host::IClsCommon>& srv, host::LoginRef& login,
                 const QString& table, int mode) override;

 private:
  CallLog& log_;
};

// The database service. OpenX runs its SQL on a real connection (a TestStore's);
// AddInDiffDB records what it was handed and answers from a script, unless a
// test decides it with onAddInDiffDB.
class FakeClsCommon : public host::IClsCommon, public Faults {
 public:
  FakeClsCommon(CallLog& log, ado::Connection* conn) : connection(conn), log_(log) {}

  ado::Connection* connection;  // where OpenX runs; none: every OpenX fails
  bool status = true;           // what Status answers
  // When set, every OpenX fails with this error text.
  std::optional<QString> openXError;
  Script<bool> addInDiffDBAnswers{true};
  QString addInDiffDBError = QStringLiteral("AddInDiffDB failed");  // handed back on false
  std::function<bool(QString& record, QStringList& statements, QString& database, QString& error)>
      onAddInDiffDB;
  QString initText;  // what Init received
  QString lastRecord;
  QStringList lastStatements;
  QString lastDatabase;

  void Init(const QString& connectionText) override;
  bool Status() override;
  std::optional<ado::Recordset> OpenX(QString& sql) override;
  std::optional<ado::Recordset> OpenX(QString& sql, bool& ok, QString& error) override;
  bool AddInDiffDB(QString& record, QStringList& statements, QString& database,
                   const QString& table, QString& error) override;

 private:
  CallLog& log_;
};

class FakeArPub : public host::IArPub, public Faults {
 public:
  explicit FakeArPub(CallLog& log) : log_(log) {}
  host::LoginRef initLogin;  // the login Init received

  void Init(host::LoginRef& login, const QVariant& optional2, const QVariant& optional3,
            const QString& sysId) override;
  void ExecARStart(QString& firstDate) override;

 private:
  CallLog& log_;
};

class FakeFormLayout : public host::IFormLayout, public Faults {
 public:
  explicit FakeFormLayout(CallLog& log) : log_(log) {}
  void SetXAMLFileRootPath(const QString& path) override;
  void InitFormLayout(host::Form& window, const QString& layoutName) override;

 private:
  CallLog& log_;
};

// Positioning is remembered, not logged; pick() is logged and answers the
// scripted dates (the empty text = cancelled).
class FakeDatePicker : public host::IDatePicker, public Faults {
 public:
  explicit FakeDatePicker(CallLog& log) : log_(log) {}
  Script<QString> dates;
  int left = 0;
  int pickerTop = 0;
  int pickerHeight = 300;
  QString separator = QStringLiteral("-");

  void setLeft(int value) override { left = value; }
  void setTop(int value) override { pickerTop = value; }
  int top() const override { return pickerTop; }
  int height() const override { return pickerHeight; }
  void setSeparator(const QString& value) override { separator = value; }
  QString pick(const QVariant& windowValue) override;

 private:
  CallLog& log_;
};

// The database kit on a real connection of its own.
class FakeDbKit : public host::IDbKit, public Faults {
 public:
  explicit FakeDbKit(CallLog& log) : log_(log) {}
  ado::Connection& connection() { return conn_; }

  void Open(const QString& connectionText) override;
  void BeginTrans() override;
  void CommitTrans() override;
  void RollbackTrans() override;
  void Execute(const QString& sql) override;
  ado::Recordset OpenRecordset(const QString& sql, int option) override;
  void Close() override;

 private:
  CallLog& log_;
  ado::Connection conn_;
};

// Files in memory. A stream writes through to `files`; failOn("Write") makes
// every stream's Write throw.
class FakeFileSystem : public host::IFileSystem, public Faults {
 public:
  explicit FakeFileSystem(CallLog& log) : log_(log) {}
  std::map<QString, QString> files;

  bool FileExists(const QString& path) override;
  std::unique_ptr<host::ITextStream> OpenTextFile(const QString& path, int mode, bool create,
                                                  int format) override;
  std::unique_ptr<host::ITextStream> CreateTextFile(const QString& path, bool overwrite,
                                                    bool unicode) override;

 private:
  friend class FakeTextStream;
  CallLog& log_;
};

class FakePlatform : public host::IPlatform, public Faults {
 public:
  explicit FakePlatform(CallLog& log) : log_(log) {}
  Script<int> msgBoxAnswers{host::msgbox::kAnswerOk};
  // What GetComputerName leaves in the buffer; nothing: the name cannot be read.
  std::optional<QString> computerName = QStringLiteral("TESTHOST");
  int doEvents = 0;  // DoEvents is counted, not logged
  QString componentFolder;
  QString stateFolder;

  int MsgBox(const QString& prompt, int buttons, const QString& title) override;
  bool GetComputerName(QString& name, int bufferSize) override;
  void DoEvents() override { ++doEvents; }
  void SetBusyCursor(bool busy) override;
  void OpenHelpFile(const QString& path) override;
  void SendKeys(host::Form& window, const QString& keys) override;
  QString ComponentFolder() override { return componentFolder; }
  QString StateFolder() override { return stateFolder; }

 private:
  CallLog& log_;
};

// The window host: records which window was shown and with what account set,
// then runs the test's hook for it (the "user" working in the modal window).
class FakeWindowHost : public entry::IWindowHost, public Faults {
 public:
  explicit FakeWindowHost(CallLog& log) : log_(log) {}
  struct Shown {
    QString window;     // "FrmSysStart", "FrmSelAcc_id", "frmExport"
    QString accId;      // the console's mAcc_id when it was shown
    QString cnnString;  // the console's mcCnnString when it was shown
  };
  std::vector<Shown> shown;
  std::function<void(console::FrmSysStart&)> onConsole;
  std::function<void(picker::FrmSelAcc_id&)> onPicker;
  std::function<void(convert::frmExport&)> onExport;

  void ShowConsole(console::FrmSysStart& form) override;
  void ShowPicker(picker::FrmSelAcc_id& form) override;
  void ShowExport(convert::frmExport& form) override;

 private:
  CallLog& log_;
};

// Resets this thread's session (values, host references, windows) when made
// and when it ends, so that a test starts and leaves clean.
class FreshSession {
 public:
  FreshSession();
  ~FreshSession();
  FreshSession(const FreshSession&) = delete;
  FreshSession& operator=(const FreshSession&) = delete;
};

// One of each fake, registered by name. Non-copyable: the factory's makers
// refer to the bundle.
class FakeServices {
 public:
  // `store`: the connection the database service's OpenX runs on.
  explicit FakeServices(ado::Connection* store = nullptr);
  FakeServices(const FakeServices&) = delete;
  FakeServices& operator=(const FakeServices&) = delete;

  // Unregisters a service by its name: creating it then gives nothing.
  void missing(const QString& progId) { factory.remove(progId); }

  CallLog log;
  std::shared_ptr<FakePub> pub;
  std::shared_ptr<FakeClsCommon> srvCommon;
  std::shared_ptr<FakeArPub> arPub;
  std::shared_ptr<FakeFormLayout> formLayout;
  std::shared_ptr<FakeDatePicker> datePicker;
  std::shared_ptr<FakeDbKit> dbKit;
  std::shared_ptr<FakeFileSystem> fileSystem;
  FakePlatform platform;
  FakeWindowHost windows;
  // A login with administrator rights (not registered: the host hands it over).
  std::shared_ptr<FakeLogin> login;
  // Every service above by its name, each creation giving the bundle's one
  // instance; "ADODB.Connection" gives a new connection each time, which logs
  // each SQL text it is asked to run as "Sql(<text>)".
  host::ServiceFactory factory;
  // The connections made for "ADODB.Connection", in order.
  std::vector<std::weak_ptr<ado::Connection>> connections;
  // Called with each SQL text such a connection is asked to run, after it is
  // logged and before it runs: an ado::Error it throws is that statement's
  // failure (a server's refusal the embedded store cannot produce).
  std::function<void(const QString& sql)> sqlFault;
};

}  // namespace modora::test
