// The entry class: binds the host services and the login into this thread's
// session, opens the first window modally and releases what it bound when the
// window closes.
//
// Every step runs the way the suite's entry code always has, one statement at
// a time with "resume next": a step that throws is skipped, and the check that
// follows it sees its effect (a login member that cannot be read counts as
// empty or false, a Status that cannot be read as a failed connection). No
// exception leaves a public method.
#include <modora/ado/Error.h>
#include <modora/console/FrmSysStart.h>
#include <modora/entry/ISysStart.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>
#include <modora/entry/WindowHost.h>
#include <modora/picker/FrmSelAcc_id.h>
#include <modora/text/SqlText.h>

#include <exception>

#include "entry/EntryTexts.h"

namespace modora::entry {

namespace {

namespace progid = host::progid;

// Error numbers GetAllStartedSys shows for failures that are not the driver's.
constexpr long kCannotCreateObject = 429;
constexpr long kUnspecifiedError = ado::Error::kConnectionFailure;  // &H80004005

// Runs one step; a step that throws is skipped.
template <class F>
void Step(F&& step) {
  try {
    step();
  } catch (...) {
  }
}

// The value a step reads, or `fallback` when reading it throws.
template <class T, class F>
T ReadOr(T fallback, F&& read) {
  try {
    return read();
  } catch (...) {
    return fallback;
  }
}

template <class T>
std::shared_ptr<T> Create(const Session& s, const QString& progId) {
  return s.factory != nullptr ? s.factory->create<T>(progId) : nullptr;
}

// Shows the first window modally: the console of mAcc_id, or the picker.
void ShowFirstWindow(Session& s, bool console) {
  Step([&] {
    if (s.windows == nullptr) return;
    if (console)
      s.windows->ShowConsole(s.console());
    else
      s.windows->ShowPicker(s.picker());
  });
}

// The user's id and name are read afresh at every call: a login whose id
// cannot be read leaves them empty, never the previous login's.
void ReadUser(Session& s, const host::LoginRef& login) {
  s.gUserId = ReadOr(QString(), [&] { return login->cUserId(); });
  s.gUserName = ReadOr(QString(), [&] { return login->cUserName(); });
}

// Keyed build. `acc` names the account set for the console; without it the
// picker opens.
void KeyedShow(host::LoginRef& oLogin, const QString* acc) {
  Session& s = CurrentSession();

  s.gPub = Create<host::IPub>(s, progid::kPub);
  if (!s.gPub) return;  // there is nothing to show a message with

  s.gLogin = oLogin;
  if (!s.gLogin) {
    ShowMsg(GetResString(texts::kNoLoginObject));
    return;
  }

  ReadUser(s, oLogin);

  const bool isAdmin = ReadOr(false, [&] { return oLogin->isadmin(); });
  if (!isAdmin && s.gUserId.toUpper() != QStringLiteral("Admin").toUpper()) {
    ShowMsg(GetResString(texts::kAdminAuth));
    return;
  }

  s.gSrvCommon = Create<host::IClsCommon>(s, progid::kSrvCommon);
  if (!s.gSrvCommon) {
    ShowMsg(GetResString(texts::kDynamicLibOfConnectDb));
    return;
  }
  Step([&] { s.gSrvCommon->Init(oLogin->klDBName()); });
  if (!ReadOr(false, [&] { return s.gSrvCommon->Status(); })) {
    ShowMsg(GetResString(texts::kDbConnectionFail));
    return;
  }

  if (acc != nullptr) s.console().mAcc_id = *acc;

  s.gArPub = Create<host::IArPub>(s, progid::kArPub);
  if (!s.gArPub) {
    ShowMsg(GetResString(texts::kNotFindArModule));
    return;
  }
  Step([&] { s.gArPub->Init(s.gLogin, QVariant(), QVariant(), QStringLiteral("AR")); });

  ShowFirstWindow(s, acc != nullptr);

  s.gLogin.reset();
  s.gSrvCommon.reset();
  s.gPub.reset();
  s.gArPub.reset();
}

// Older build: no services and no administrator test. The account database's
// connection text is derived from the system database's before the window
// opens; `year` defaults to the login's ciYear, `acc` to its cAcc_Id (and
// without `acc` the picker opens). The login stays bound until the object ends.
void OlderShow(host::LoginRef& oLogin, const QString* acc, const QString* year) {
  Session& s = CurrentSession();

  s.gLogin = oLogin;
  if (!s.gLogin) {
    ShowMsg(texts::kOlderNoLoginObject);
    return;
  }

  ReadUser(s, oLogin);
  s.gSysConnStr = ReadOr(QString(), [&] {
    const auto db = oLogin->KlSystemDb();
    return db ? db->Name() : QString();
  });

  const QString accId =
      acc != nullptr ? *acc : ReadOr(QString(), [&] { return oLogin->cAcc_Id(); });
  const QString accYear =
      year != nullptr ? *year : ReadOr(QString(), [&] { return oLogin->ciYear(); });
  if (acc != nullptr) s.console().mAcc_id = *acc;
  const QString accConnStr = GetAccConnStr(accId, accYear);
  s.console().mcCnnString = accConnStr;
  s.gAccConnStr = accConnStr;

  ShowFirstWindow(s, acc != nullptr);
}

// Blanks only, as the suite's Trim does.
QString TrimBlanks(const QString& text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin] == QLatin1Char(' ')) ++begin;
  while (end > begin && text[end - 1] == QLatin1Char(' ')) --end;
  return text.mid(begin, end - begin);
}

}  // namespace

ISysStart::ISysStart(const host::ServiceFactory& factory, host::IPlatform& platform,
                     IWindowHost& windows, Build build, host::AppObject app)
    : factory_(&factory),
      platform_(&platform),
      windows_(&windows),
      build_(build),
      app_(std::move(app)) {
  bindSession();
}

ISysStart::~ISysStart() {
  Session& s = CurrentSession();
  s.gLogin.reset();
  s.gSrvCommon.reset();
  s.gPub.reset();
  // The references end with their owner; leave none dangling in the session.
  if (s.factory == factory_) s.factory = nullptr;
  if (s.platform == platform_) s.platform = nullptr;
  if (s.windows == windows_) s.windows = nullptr;
}

void ISysStart::bindSession() {
  Session& s = CurrentSession();
  s.factory = factory_;
  s.platform = platform_;
  s.windows = windows_;
  s.build = build_;
  s.app = app_;
}

void ISysStart::Show(host::LoginRef& oLogin) {
  try {
    bindSession();
    if (build_ == Build::Older)
      OlderShow(oLogin, nullptr, nullptr);
    else
      KeyedShow(oLogin, nullptr);
  } catch (...) {
  }
}

void ISysStart::SpeAccShow(host::LoginRef& oLogin, QString& strAcc_id) {
  try {
    bindSession();
    if (build_ == Build::Older)
      OlderShow(oLogin, &strAcc_id, nullptr);
    else
      KeyedShow(oLogin, &strAcc_id);
  } catch (...) {
  }
}

void ISysStart::SpeAccShow(host::LoginRef& oLogin, QString& strAcc_id, QString& strAcc_Year) {
  try {
    bindSession();
    if (build_ == Build::Older)
      OlderShow(oLogin, &strAcc_id, &strAcc_Year);
    else
      KeyedShow(oLogin, &strAcc_id);
  } catch (...) {
  }
}

bool ISysStart::GetAllStartedSys(QString cConStr, QString strAcc_id, QString& StartedSysID) {
  if (build_ == Build::Older) return false;  // that build has no such method

  std::shared_ptr<ado::Connection> conn;
  const auto fail = [&](long number, const QString& description) {
    CloseConn(conn);
    ShowMsg(QString::number(number) + description);
    return false;
  };
  try {
    bindSession();
    conn = NewConnection();
    if (!conn)
      return fail(kCannotCreateObject, QStringLiteral("ActiveX component can't create object"));
    conn->open(cConStr, QString(), QString());
    conn->execute(QStringLiteral("Use Klsystem"));
    StartedSysID.clear();
    // The code is quoted, so that no account code can change the statement.
    const QString sql = QStringLiteral("Select  distinct cSub_Id,dSubSysUsed ") +
                        QStringLiteral(" from UA_Account_sub where ") +
                        QStringLiteral(" cAcc_Id='") + text::SqlEscape(strAcc_id) +
                        QStringLiteral("' and iyear=9999") +
                        QStringLiteral(" ORDER BY cSub_ID desc");
    ado::Recordset rs = conn->openRecordset(sql, ado::LockType::ReadOnly);
    // Descending rows, each put in front: the list comes out ascending.
    while (!rs.eof()) {
      if (!Null2Str(rs.field(QStringLiteral("dSubSysUsed"))).isEmpty())
        StartedSysID =
            Null2Str(rs.field(QStringLiteral("cSub_Id"))) + QLatin1Char(',') + StartedSysID;
      rs.moveNext();
    }
    if (!StartedSysID.isEmpty()) {
      StartedSysID = TrimBlanks(StartedSysID);
      StartedSysID.chop(1);
    }
    CloseConn(conn);
    return true;
  } catch (const ado::Error& e) {
    return fail(e.number(), e.description());
  } catch (const std::exception& e) {
    return fail(kUnspecifiedError, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    return fail(kUnspecifiedError, QStringLiteral("Unspecified error"));
  }
}

}  // namespace modora::entry
