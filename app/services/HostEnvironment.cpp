/*
 * Builds the standalone host's services from the command-line options and registers a creator for
 * each service name in the factory. The constructor opens the trace, picks the message language,
 * sets up the presenter, platform and login, and settles the workstation name before registering.
 * Creators capture this and read lockMaxAge_, datePicker_ and presetDate_ only when a service is
 * requested, so later setters reach only services created afterwards, and created services keep
 * references into the environment.
 */
#include "app/services/HostEnvironment.h"

#include "app/services/HostArPub.h"
#include "app/services/HostClsCommon.h"
#include "app/services/HostDbKit.h"
#include "app/services/HostFileSystem.h"
#include "app/services/HostFormLayout.h"
#include "app/services/HostPub.h"
#include "app/services/HostTables.h"
#include "app/services/PresetDatePicker.h"
#include "app/services/StartTableLock.h"
#include "app/services/TerminalPlatform.h"
#include "app/services/TerminalPresenter.h"

#include <modora/text/SqlText.h>

#include <QSysInfo>

namespace modora::app {
namespace {

// A language the options leave empty, or one ParseLanguage cannot read, falls back to English.
entry::MessageCatalogue::Language LanguageOf(const CommonOptions& options) {
  return entry::ParseLanguage(options.language)
      .value_or(entry::MessageCatalogue::Language::English);
}

}  // namespace

// Members initialise in declaration order, and platform_ takes presenter_ and *trace_, so both
// must stay declared before it.
HostEnvironment::HostEnvironment(const CommonOptions& options)
    : trace_(Trace::open(options.traceFile)),
      presenter_(std::make_unique<TerminalPresenter>(options.yes)),
      catalogue_(entry::MessageCatalogue::load(LanguageOf(options))),
      platform_(std::make_unique<TerminalPlatform>(presenter_, *trace_)),
      login_(HostLogin::fromOptions(options)),
      lockToken_(StartTableLock::NewToken()) {
  // The suite's buffer for the name is 260 characters; a longer name is cut.
  if (!platform_->GetComputerName(workstation_, 260))
    workstation_ = QSysInfo::machineHostName().left(259);
  // When neither the platform nor the host name gives a name, "localhost" is used, so the lock and
  // audit rows never record an empty workstation.
  if (workstation_.isEmpty()) workstation_ = QStringLiteral("localhost");
  // Cutting happens last, so even a 259-character host name ends up within the 60-character
  // column.
  workstation_ = FitWorkstation(workstation_);
  // Zero or a negative age keeps the 30-minute default.
  if (options.lockAgeMinutes > 0) lockMaxAge_ = std::chrono::minutes(options.lockAgeMinutes);
  registerServices();
}

HostEnvironment::~HostEnvironment() = default;

QString HostEnvironment::FitWorkstation(const QString& name) { return text::FitColumn(name, 60); }

std::optional<QString> HostEnvironment::authorityRefusal() const {
  const StoreAuthority::Result& a = login_->authority();
  // Granted, which is also the default answer when nothing was claimed, gives no refusal; each
  // other verdict picks its own catalogue message.
  switch (a.verdict) {
    case StoreAuthority::Verdict::Granted:
      return std::nullopt;
    case StoreAuthority::Verdict::NotServerAdministrator:
      return catalogue_.format(QStringLiteral("Modora.Host.Not_Server_Administrator"),
                               {login_->cUserId(), a.login});
    case StoreAuthority::Verdict::Unreachable:
      // The same words the console would have for a store it cannot open.
      return catalogue_.text(
          QStringLiteral("Ledra.AA.SysStart.DBConnectionFail_and_CheckDBConnect"));
    case StoreAuthority::Verdict::NotStoreOwner:
      return catalogue_.format(QStringLiteral("Modora.Host.Not_Store_Owner"),
                               {OperatingSystemUser(), a.login});
  }
  return std::nullopt;
}

// The observer holds a raw pointer to the environment's trace, so a connection made here must not
// outlive the environment.
std::unique_ptr<ado::Connection> HostEnvironment::tracedConnection() {
  auto c = std::make_unique<ado::Connection>();
  Trace* trace = trace_.get();
  c->setObserver([trace](const QString& sql) { trace->sql(QStringLiteral("connection"), sql); });
  return c;
}

std::unique_ptr<ado::Connection> HostEnvironment::openSystemConnection() {
  auto c = tracedConnection();
  // klDBName is the login's connection text, so this opens the store the command line named.
  c->open(login_->klDBName());
  return c;
}

std::vector<AuditEntry> HostEnvironment::history(const QString& account) {
  const auto c = openSystemConnection();
  // A system database this host has never changed may not hold the trail yet.
  if (!HostTables::Exists(*c, HostTables::kAudit)) return {};
  return AuditTrail(*c).list(account);
}

void HostEnvironment::registerServices() {
  // Each request builds a new HostPub with its own StartTableLock; all of them share the
  // workstation and the one lockToken_, and the maximum age is read now, so setLockMaxAge affects
  // only pubs created later.
  factory_.add<host::IPub>(host::progid::kPub, [this]() -> std::shared_ptr<host::IPub> {
    StartTableLock::Settings settings;
    settings.maxAge = lockMaxAge_;
    return std::make_shared<HostPub>(
        catalogue_, presenter_, *trace_, login_,
        StartTableLock({workstation_, lockToken_}, std::move(settings)));
  });
  factory_.add<host::IClsCommon>(host::progid::kSrvCommon,
                                 [this]() -> std::shared_ptr<host::IClsCommon> {
                                   return std::make_shared<HostClsCommon>(
                                       catalogue_, *trace_, dryRun_, login_, workstation_, &notes_);
                                 });
  factory_.add<host::IArPub>(host::progid::kArPub, [this]() -> std::shared_ptr<host::IArPub> {
    return std::make_shared<HostArPub>(catalogue_, presenter_, *trace_, dryRun_, login_,
                                       workstation_, &notes_);
  });
  factory_.add<host::IFormLayout>(
      host::progid::kFormLayout,
      []() -> std::shared_ptr<host::IFormLayout> { return std::make_shared<HostFormLayout>(); });
  factory_.add<host::IDbKit>(host::progid::kDbKit, [this]() -> std::shared_ptr<host::IDbKit> {
    return std::make_shared<HostDbKit>(trace_.get());
  });
  factory_.add<ado::Connection>(
      host::progid::kAdoConnection,
      [this]() -> std::shared_ptr<ado::Connection> { return tracedConnection(); });
  factory_.add<host::IFileSystem>(
      host::progid::kFileSystem,
      []() -> std::shared_ptr<host::IFileSystem> { return std::make_shared<HostFileSystem>(); });
  factory_.add<host::IDatePicker>(
      host::progid::kDatePicker, [this]() -> std::shared_ptr<host::IDatePicker> {
        // The maker is checked at each request, so setting or clearing it changes the next picker;
        // the preset date is likewise read at request time.
        if (datePicker_) return datePicker_();
        return std::make_shared<PresetDatePicker>(presetDate_, trace_.get());
      });
}

}  // namespace modora::app
