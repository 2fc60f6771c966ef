// Opens the user guide of the host's language in a help window; a second
// request brings the open window back to the front.
#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace modora::ui {
class HelpWindow;
}

namespace modora::app {

class HelpService {
 public:
  explicit HelpService(QString language) : language_(std::move(language)) {}
  ~HelpService();
  HelpService(const HelpService&) = delete;
  HelpService& operator=(const HelpService&) = delete;

  // Shows the guide over `over` (by default the window the user works in, so
  // that a modal window does not block it). Returns the help window.
  ui::HelpWindow* open(QWidget* over = nullptr);
  // The open help window, or null.
  ui::HelpWindow* window() const;

 private:
  QString language_;
  QPointer<ui::HelpWindow> window_;
};

}  // namespace modora::app
