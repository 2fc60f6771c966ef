/*
 * Serves resource texts, message boxes, help topics and the start-table lock for the standalone
 * host. Every box goes through MsgBox, which asks the presenter and then writes a trace line.
 * IsLockFun takes the lock for mode 2 and gives it back for mode -2, recording in held_ which
 * tables it took so a release pairs with an earlier take; it returns true when the change is
 * refused.
 */
#include "app/services/HostPub.h"

#include <modora/ado/Error.h>

namespace modora::app {
namespace {

const QString kInformationKey = QStringLiteral("Ledra.AA.SysStart.Information");

}  // namespace

HostPub::HostPub(entry::MessageCatalogue catalogue, IMessagePresenter& presenter, Trace& trace,
                 host::LoginRef login, StartTableLock lock)
    : catalogue_(std::move(catalogue)),
      presenter_(presenter),
      trace_(trace),
      login_(std::move(login)),
      lock_(std::move(lock)) {}

QString HostPub::GetResString(const QString& key) { return catalogue_.text(key); }

QString HostPub::GetResFormatString(QString& key, QStringList& args) {
  return catalogue_.format(key, args);
}

int HostPub::MsgBox(QString& prompt, int buttons, const QString& title) {
  const int answer = presenter_.show(prompt, buttons, title);
  // Information boxes are traced without buttons or answer.
  if (buttons == host::msgbox::kInformation) {
    trace_.write(
        {{QStringLiteral("call"), QStringLiteral("ShowMsg")}, {QStringLiteral("text"), prompt}});
  } else {
    trace_.write({{QStringLiteral("call"), QStringLiteral("MsgBox")},
                  {QStringLiteral("text"), prompt},
                  {QStringLiteral("buttons"), buttons},
                  {QStringLiteral("answer"), answer}});
  }
  return answer;
}

int HostPub::show(const QString& text, int buttons) {
  // The copy is needed because MsgBox takes its prompt by non-const reference.
  QString prompt = text;
  return MsgBox(prompt, buttons, catalogue_.text(kInformationKey));
}

void HostPub::HelpX(const QString& topic, host::Form& window, host::LoginRef&,
                    const host::AppObject&, bool) {
  // insert replaces any earlier topic for the same window name.
  helpTopics_.insert(window.formName(), topic);
}

bool HostPub::IsLockFun(std::shared_ptr<host::IClsCommon>&, host::LoginRef& login,
                        const QString& table, int mode) {
  // A null login from the caller falls back to the one given at construction.
  const host::LoginRef& who = login ? login : login_;
  std::vector<Trace::Field> line{{QStringLiteral("call"), QStringLiteral("IsLockFun")},
                                 {QStringLiteral("table"), table},
                                 {QStringLiteral("mode"), mode}};
  bool refused = false;
  if (!who) {
    // Without a login there is no store to lock in: refuse the change.
    refused = mode == 2;
  } else if (mode == 2) {
    try {
      const StartTableLock::Outcome o = lock_.take(who->klDBName(), table, who->cUserId());
      // Lower-casing lets a release named "SysStart" match a take named "sysstart".
      if (o.taken) held_.insert(table.toLower());
      if (!o.taken) {
        refused = true;
        line.emplace_back(QStringLiteral("holder"), o.user);
        line.emplace_back(QStringLiteral("workstation"), o.workstation);
        show(catalogue_.format(
                 QStringLiteral("Modora.Host.Lock_Held"),
                 {o.user, o.workstation, o.since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}),
             host::msgbox::kInformation);
      }
    } catch (const ado::Error& e) {
      // A lock that cannot be read refuses the change, like one held by someone else.
      refused = true;
      show(catalogue_.format(QStringLiteral("Modora.Host.Lock_Failed"), {e.description()}),
           host::msgbox::kInformation);
    }
  } else if (mode == -2 && held_.remove(table.toLower())) {
    // Only a lock this object took is given back: after a refused or failed
    // take there is nothing to give back, and nothing to warn about.
    try {
      lock_.release(who->klDBName(), table);
    } catch (const ado::Error& e) {
      // The maximum age is shown in whole minutes rounded up: 90 seconds gives (90 + 59) / 60 = 2,
      // and 1800 seconds gives 30.
      show(
          catalogue_.format(QStringLiteral("Modora.Host.Lock_Not_Released"),
                            {e.description(), QString::number((lock_.maxAge().count() + 59) / 60)}),
          host::msgbox::kInformation);
    }
  }
  // Any other mode, and -2 for a table not held, only traces a false result.
  line.emplace_back(QStringLiteral("result"), refused);
  trace_.write(line);
  return refused;
}

}  // namespace modora::app
