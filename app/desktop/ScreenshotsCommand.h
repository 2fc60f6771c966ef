// `modora screenshots`: renders the windows of a session on a fresh demo store
// into PNG files for the guides and the README — the account-set picker, the
// console (started, unstarted and grey rows), the date popup next to its row,
// a refusal over the console, the conversion tool as it opens and its success
// message over it — each named <window>.<language>.png.
//
// The sessions are the program's own: the picker opens the console, a row is
// ticked, the popup and the boxes come from the console's workflow; then the
// older build's console of the inventory-only account set 003 has GX ticked,
// which opens the conversion tool, and "确 定" converts the (temporary) store.
// Each window is photographed when it opens and then answered by script.
// Needs a display (`./x screenshots` runs it under Xvfb).
#pragma once

#include "app/cli/Command.h"

namespace modora::app {

class ScreenshotsCommand : public Command {
 public:
  QString name() const override { return QStringLiteral("screenshots"); }
  QString summary() const override {
    return QStringLiteral("Render the windows into PNG files for the guides (needs a display).");
  }
  void addOptions(QCommandLineParser& parser) const override;
  int run(const QCommandLineParser& parser, const CommonOptions& common) override;
};

}  // namespace modora::app
