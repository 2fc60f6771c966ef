#include "app/desktop/HelpService.h"

#include <QApplication>

#include "ui/HelpWindow.h"

namespace modora::app {

HelpService::~HelpService() { delete window_.data(); }

ui::HelpWindow* HelpService::window() const { return window_; }

ui::HelpWindow* HelpService::open(QWidget* over) {
  if (over == nullptr) over = QApplication::activeModalWidget();
  if (over == nullptr) over = QApplication::activeWindow();
  if (window_ != nullptr && window_->parentWidget() != over) {
    // A window of another parent would be blocked by the modal one: make anew.
    delete window_.data();
  }
  if (window_ == nullptr) {
    // Owned by `over` when there is one (it goes with that window), else by
    // this service.
    window_ = new ui::HelpWindow(language_, over);
    window_->setAttribute(Qt::WA_DeleteOnClose);
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
  return window_;
}

}  // namespace modora::app
