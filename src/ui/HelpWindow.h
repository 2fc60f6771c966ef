// The help window: the user guide of the host's language, rendered from the
// guide's Markdown (docs/guide.<language>.md, built into the program with its
// pictures). The guide wraps to the window's width: code blocks wrap and
// pictures wider than the page shrink to it.
#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace modora::ui {

class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  // `language` is "zh_CN" or "en"; any other shows the English guide.
  explicit HelpWindow(const QString& language, QWidget* parent = nullptr);

  QTextBrowser* browser() const { return browser_; }
  // Whether the guide could be shown (the program carries it).
  bool hasGuide() const { return hasGuide_; }

  // Where the guide of a language is kept.
  static QString GuidePath(const QString& language);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitToWidth();

  QTextBrowser* browser_;
  bool hasGuide_ = false;
};

}  // namespace modora::ui
