#include "ui/HelpWindow.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/Texts.h"

namespace modora::ui {

QString HelpWindow::GuidePath(const QString& language) {
  const bool chinese = language.startsWith(QLatin1String("zh"), Qt::CaseInsensitive);
  return chinese ? QStringLiteral(":/modora/guide/guide.zh_CN.md")
                 : QStringLiteral(":/modora/guide/guide.en.md");
}

HelpWindow::HelpWindow(const QString& language, QWidget* parent)
    : QDialog(parent, Qt::Window), browser_(new QTextBrowser(this)) {
  setWindowTitle(HostText("Guide_Title"));
  browser_->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(780, 640);

  const QString path = GuidePath(language);
  hasGuide_ = QFile::exists(path);
  if (hasGuide_) {
    // As a source, so that the guide's pictures resolve next to it.
    browser_->setSource(QUrl(QStringLiteral("qrc") + path), QTextDocument::MarkdownResource);
  } else {
    browser_->setPlainText(HostText("Help_Missing"));
  }
}

}  // namespace modora::ui
