// Message boxes on the desktop: every box the host's services show becomes a
// QMessageBox with the suite's title, icon and buttons, the buttons labelled
// in the host's language.
//
// The suite's codes (host::msgbox): buttons & 7 picks the set (0 OK, 4 Yes/No,
// 5 Retry/Cancel), buttons & 0x70 the icon (16 critical, 32 question, 48
// exclamation, 64 information). A box closed without a button (Escape, the
// title bar) answers its last choice: No, Cancel or OK. The first button is
// the default, as in the suite's boxes. A Yes/No box is a question: it has
// the question icon and the host's question title ("Please confirm"), not the
// title its caller gave.
#pragma once

#include "app/services/MessagePresenter.h"

#include <modora/entry/MessageCatalogue.h>

#include <QMessageBox>
#include <functional>

namespace modora::app {

class MessageBoxPresenter final : public IMessagePresenter {
 public:
  // Runs the box until the user answers (exec() in the program; a script in tests).
  using Runner = std::function<void(QMessageBox& box)>;

  explicit MessageBoxPresenter(entry::MessageCatalogue catalogue, Runner runner = {});

  int show(const QString& text, int buttons, const QString& title) override;

 private:
  entry::MessageCatalogue catalogue_;
  Runner runner_;
};

}  // namespace modora::app
