// How a window or box runs modally. The program runs them with exec(); tests
// hand in a runner that drives the open window by script and returns the
// result the user would have given, so that no test ever waits in exec().
#pragma once

#include <QDialog>
#include <functional>

namespace modora::ui {

// Runs `dialog` until the user ends it; returns its result (QDialog::Accepted, ...).
using ModalRunner = std::function<int(QDialog& dialog)>;

inline ModalRunner ExecRunner() {
  return [](QDialog& dialog) { return dialog.exec(); };
}

}  // namespace modora::ui
