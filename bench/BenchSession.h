// The console, the picker and the conversion as the standalone host runs
// them: HostEnvironment's real services, the entry class, in-memory views.
#pragma once

#include "app/services/HostEnvironment.h"
#include "app/services/MessagePresenter.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace modora::console {
class FrmSysStart;
class MemoryConsoleView;
}  // namespace modora::console
namespace modora::picker {
class FrmSelAcc_id;
}

namespace modora::bench {

// Answers every box as the user who goes ahead would (Yes, OK, Retry) and
// keeps the texts: a benchmark whose work showed a box has gone wrong.
class QuietPresenter final : public app::IMessagePresenter {
 public:
  explicit QuietPresenter(QStringList& shown) : shown_(shown) {}
  int show(const QString& text, int buttons, const QString& title) override;

 private:
  QStringList& shown_;
};

// The command line's options for the store in `dir`, as the administrator.
app::CommonOptions OptionsFor(const QString& dir);

using ConsoleWork =
    std::function<void(console::FrmSysStart&, console::MemoryConsoleView&, app::HostEnvironment&)>;
// Opens the console of `account` through ISysStart::SpeAccShow and runs
// `work` while it is up. `shown` collects the boxes. Throws when the console
// did not open.
void WithConsole(const QString& dir, const QString& account, QStringList& shown,
                 const ConsoleWork& work);
// The same in the older build, for the account set's year `year`.
void WithOlderConsole(const QString& dir, const QString& account, const QString& year,
                      QStringList& shown, const ConsoleWork& work);

using PickerWork = std::function<void(picker::FrmSelAcc_id&, app::HostEnvironment&)>;
// Opens the account-set picker through ISysStart::Show and runs `work`.
void WithPicker(const QString& dir, QStringList& shown, const PickerWork& work);

}  // namespace modora::bench
