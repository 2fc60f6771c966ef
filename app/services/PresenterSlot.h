// A presenter that hands every box to a presenter that can be replaced.
//
// The host's services keep a reference to the slot, which lives as long as the
// host; the desktop or the command line put their own presenter into it at any
// time, also after services were created.
#pragma once

#include "app/services/MessagePresenter.h"

#include <memory>
#include <utility>

namespace modora::app {

class PresenterSlot final : public IMessagePresenter {
 public:
  explicit PresenterSlot(std::unique_ptr<IMessagePresenter> presenter)
      : current_(std::move(presenter)) {}

  void set(std::unique_ptr<IMessagePresenter> presenter) { current_ = std::move(presenter); }
  IMessagePresenter& current() { return *current_; }

  int show(const QString& text, int buttons, const QString& title) override {
    return current_->show(text, buttons, title);
  }

 private:
  std::unique_ptr<IMessagePresenter> current_;
};

}  // namespace modora::app
