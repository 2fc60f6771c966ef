// The host services of a minimal host: what an administration tool supplies
// so that the Modora component can run in it. Each class implements one
// interface of <modora/host/...>; main.cpp registers them in a
// host::ServiceFactory under the names the component asks for.
//
// They are deliberately plain: messages go to stderr and every question is
// answered Yes, the start date is fixed in advance, and there is no
// start-table lock (a real host must take one: see docs/embedding.md).
#pragma once

#include <modora/ado/Connection.h>
#include <modora/entry/MessageCatalogue.h>
#include <modora/host/ArPub.h>
#include <modora/host/ClsCommon.h>
#include <modora/host/DatePicker.h>
#include <modora/host/Login.h>
#include <modora/host/Platform.h>
#include <modora/host/Pub.h>

#include <memory>

namespace minimal {

using namespace modora;

// The logged-in administrator of the keyed build.
class Login final : public host::ILogin {
 public:
  Login(QString user, QString systemDb) : user_(std::move(user)), systemDb_(std::move(systemDb)) {}
  QString cUserId() const override { return user_; }
  QString cUserName() const override { return user_; }
  bool isadmin() const override { return true; }
  QString klDBName() const override { return systemDb_; }
  std::shared_ptr<host::IKlSystemDb> KlSystemDb() const override {
    return nullptr;
  }  // older build only
  QString cAcc_Id() const override { return {}; }
  QString ciYear() const override { return {}; }

 private:
  QString user_, systemDb_;
};

// Texts from the component's own catalogue; message boxes on stderr.
class Pub final : public host::IPub {
 public:
  QString GetResString(const QString& key) override { return catalogue_.text(key); }
  QString GetResFormatString(QString& key, QStringList& args) override {
    return catalogue_.format(key, args);
  }
  int MsgBox(QString& prompt, int buttons, const QString& title) override;
  void HelpX(const QString&, host::Form&, host::LoginRef&, const host::AppObject&, bool) override {}
  void FrmUnLoad() override {}
  void KLTlbResize(host::Form&) override {}
  void SetKLTlbStyle(host::Form&, bool) override {}
  // No lock: false = nobody else holds it, the change may go ahead.
  bool IsLockFun(std::shared_ptr<host::IClsCommon>&, host::LoginRef&, const QString&,
                 int) override {
    return false;
  }

 private:
  entry::MessageCatalogue catalogue_ =
      entry::MessageCatalogue::load(entry::MessageCatalogue::Language::English);
};

// The database service: queries on the system database, and the one write.
class ClsCommon final : public host::IClsCommon {
 public:
  void Init(const QString& connectionText) override;
  bool Status() override { return open_; }
  std::optional<ado::Recordset> OpenX(QString& sql) override;
  std::optional<ado::Recordset> OpenX(QString& sql, bool& ok, QString& error) override;
  bool AddInDiffDB(QString& record, QStringList& statements, QString& database,
                   const QString& table, QString& error) override;

 private:
  void apply(const QString& record, const QStringList& statements, const QString& database);
  ado::Connection c_;
  bool open_ = false;
};

// The receivables module: told the receivables start date; here it only says so.
class ArPub final : public host::IArPub {
 public:
  void Init(host::LoginRef&, const QVariant&, const QVariant&, const QString&) override {}
  void ExecARStart(QString& firstDate) override;
};

// A date picker that answers the date chosen in advance.
class FixedDatePicker final : public host::IDatePicker {
 public:
  explicit FixedDatePicker(QString date) : date_(std::move(date)) {}
  void setLeft(int) override {}
  void setTop(int) override {}
  int top() const override { return 0; }
  int height() const override { return 2880; }
  void setSeparator(const QString&) override {}
  QString pick(const QVariant&) override { return date_; }

 private:
  QString date_;
};

// What the component needs of the operating system.
class Platform final : public host::IPlatform {
 public:
  int MsgBox(const QString& prompt, int buttons, const QString& title) override;
  bool GetComputerName(QString& name, int bufferSize) override;
  void DoEvents() override {}
  void SetBusyCursor(bool) override {}
  void OpenHelpFile(const QString&) override {}
  void SendKeys(host::Form&, const QString&) override {}
  QString ComponentFolder() override;
  QString StateFolder() override { return ComponentFolder(); }
};

}  // namespace minimal
