// The standalone host's services, built from the command line's options.
//
// The environment owns the trace, the message presenter, the platform, the
// login and a service factory in which every name the component asks for is
// registered:
//   LedraPub.IPub                          HostPub
//   LedraSrvTrans.IClsCommon               HostClsCommon
//   VUDODO.clsPub_AP                       HostArPub
//   MultiLangPkg.CService_FormXAMLLayout   HostFormLayout
//   VeVuZar                                HostDbKit
//   ADODB.Connection                       a new ado::Connection, traced as
//                                          {"call":"sql","via":"connection",...}
//   Scripting.FileSystemObject             HostFileSystem
//   KLDatePicker.clsDatePicker             PresetDatePicker, or the date picker set
// Each creation makes a new object. The services refer to the environment's
// parts, so the environment must outlive everything its factory created.
//
// Seams for the desktop host and the command line: the presenter can be
// replaced at any time (services created earlier use the new one); the date
// picker and its preset date, dry-run mode and the lock's maximum age can be
// set, and apply to services created afterwards (dry-run mode at once).
#pragma once

#include "app/cli/Options.h"
#include "app/services/AuditTrail.h"
#include "app/services/ChangeNotes.h"
#include "app/services/DryRun.h"
#include "app/services/HostLogin.h"
#include "app/services/MessagePresenter.h"
#include "app/services/PresenterSlot.h"
#include "app/services/Trace.h"

#include <modora/ado/Connection.h>
#include <modora/entry/MessageCatalogue.h>
#include <modora/host/DatePicker.h>
#include <modora/host/Platform.h>
#include <modora/host/ServiceFactory.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace modora::app {

class HostEnvironment {
 public:
  using DatePickerMaker = std::function<std::shared_ptr<host::IDatePicker>()>;

  // Throws std::runtime_error when the trace file cannot be opened.
  explicit HostEnvironment(const CommonOptions& options);
  ~HostEnvironment();
  HostEnvironment(const HostEnvironment&) = delete;
  HostEnvironment& operator=(const HostEnvironment&) = delete;

  host::LoginRef login() const { return login_; }
  HostLogin& hostLogin() { return *login_; }  // to set cAcc_Id and ciYear
  host::IPlatform& platform() { return *platform_; }
  host::ServiceFactory& factory() { return factory_; }
  const host::ServiceFactory& factory() const { return factory_; }
  Trace& trace() { return *trace_; }
  const entry::MessageCatalogue& catalogue() const { return catalogue_; }
  // What the services noted about the changes they made.
  const ChangeNotes& notes() const { return notes_; }
  // For a change made outside the services (the conversion tool's own commit).
  ChangeNotes& notes() { return notes_; }
  // Why the store does not back the login's administrator claim, as the
  // message to show; nullopt when it does or when nothing was claimed.
  std::optional<QString> authorityRefusal() const;

  // The workstation name as the lock and the audit trail record it: cut to
  // their nvarchar(60) columns (it is informational; a cut name still tells
  // the workstation), so a long host name fails on no store.
  static QString FitWorkstation(const QString& name);
  // The workstation name the lock and the audit trail record.
  const QString& workstation() const { return workstation_; }

  // Every message box goes to the presenter set last (a TerminalPresenter
  // honouring --yes at first).
  void setPresenter(std::unique_ptr<IMessagePresenter> presenter) {
    presenter_.set(std::move(presenter));
  }
  IMessagePresenter& presenter() { return presenter_; }

  // "KLDatePicker.clsDatePicker" makes pickers with `make`; an empty maker
  // brings back the PresetDatePicker.
  void setDatePicker(DatePickerMaker make) { datePicker_ = std::move(make); }
  // The date the PresetDatePicker answers (--date); empty: no date.
  void setPresetDate(const QString& date) { presetDate_ = date; }

  // Dry-run: the services show what they would write and write nothing.
  void setDryRun(bool on) { dryRun_.setEnabled(on); }
  bool dryRun() const { return dryRun_.enabled(); }

  // The age after which a start-table lock may be taken over (default 30 minutes).
  void setLockMaxAge(std::chrono::seconds age) { lockMaxAge_ = age; }

  // A connection on the login's system database, traced like ADODB.Connection.
  // Throws ado::Error.
  std::unique_ptr<ado::Connection> openSystemConnection();
  // The audit trail of an account set, newest first. Throws ado::Error.
  std::vector<AuditEntry> history(const QString& account);

 private:
  void registerServices();
  std::unique_ptr<ado::Connection> tracedConnection();

  std::unique_ptr<Trace> trace_;
  PresenterSlot presenter_;
  entry::MessageCatalogue catalogue_;
  DryRun dryRun_;
  std::unique_ptr<host::IPlatform> platform_;
  QString workstation_;
  std::shared_ptr<HostLogin> login_;
  QString lockToken_;
  std::chrono::seconds lockMaxAge_ = std::chrono::minutes(30);
  ChangeNotes notes_;
  DatePickerMaker datePicker_;
  QString presetDate_;
  host::ServiceFactory factory_;
};

}  // namespace modora::app
