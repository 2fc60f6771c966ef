/*
 * Shows the user guide in a text browser. The constructor picks the guide's resource by language
 * and loads it as a Markdown source, or shows a notice when the program lacks it. fitToWidth runs
 * once after loading and again on every resize, so code blocks wrap and oversized pictures are
 * rescaled to the width the page has now.
 */
#include "ui/HelpWindow.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "ui/Texts.h"

namespace modora::ui {
namespace {

// The natural size of a picture of the document; empty when it has none.
QSize PictureSize(QTextDocument* doc, const QString& name) {
  // A picture of the document may be held as a QImage or as a QPixmap, so both are tried before
  // giving up with an empty size.
  const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(name));
  if (v.canConvert<QImage>()) return v.value<QImage>().size();
  if (v.canConvert<QPixmap>()) return v.value<QPixmap>().size();
  return {};
}

}  // namespace

QString HelpWindow::GuidePath(const QString& language) {
  // Only the prefix counts, and case does not: "zh_CN", "zh" and "ZH_TW" give the Chinese guide,
  // while "en", "fr" or an empty string give the English one.
  const bool chinese = language.startsWith(QLatin1String("zh"), Qt::CaseInsensitive);
  return chinese ? QStringLiteral(":/modora/guide/guide.zh_CN.md")
                 : QStringLiteral(":/modora/guide/guide.en.md");
}

HelpWindow::HelpWindow(const QString& language, QWidget* parent)
    : QDialog(parent, Qt::Window), browser_(new QTextBrowser(this)) {
  setWindowTitle(HostText("Guide_Title"));
  browser_->setOpenExternalLinks(true);
  browser_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(780, 640);

  const QString path = GuidePath(language);
  // The guide's path begins with ":/", so prefixing "qrc" gives a URL such as
  // "qrc:/modora/guide/guide.en.md".
  hasGuide_ = QFile::exists(path);
  if (hasGuide_) {
    // As a source, so that the guide's pictures resolve next to it.
    browser_->setSource(QUrl(QStringLiteral("qrc") + path), QTextDocument::MarkdownResource);
  } else {
    browser_->setPlainText(HostText("Help_Missing"));
  }
  // The document arrives after the resize above, so it is fitted here once; later widths reach it
  // through resizeEvent.
  fitToWidth();
}

void HelpWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  fitToWidth();
}

// Code blocks wrap like the text, and a picture wider than the page is
// shown at the page's width (its height in proportion): nothing needs a
// horizontal scroll bar.
void HelpWindow::fitToWidth() {
  QTextDocument* doc = browser_->document();
  // One scroll bar's width is kept back even when none shows. For example, a 760-pixel viewport
  // with a margin of 4 and a 16-pixel bar leaves 760 - 8 - 16 = 736.
  const qreal page = browser_->viewport()->width() - 2 * doc->documentMargin() -
                     browser_->verticalScrollBar()->sizeHint().width();
  if (page <= 0) return;
  struct Edit {
    int from;
    int length;
    QTextImageFormat format;
  };
  // Picture formats are changed only after the walk, so the fragments being iterated are not
  // reshaped underneath it.
  std::vector<Edit> edits;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat blockFormat = block.blockFormat();
    if (blockFormat.nonBreakableLines()) {
      blockFormat.setNonBreakableLines(false);
      QTextCursor(block).setBlockFormat(blockFormat);
    }
    // A picture inside an indented or margined block, such as a list item, gets correspondingly
    // less room.
    const qreal room = page - blockFormat.leftMargin() - blockFormat.rightMargin() -
                       blockFormat.indent() * doc->indentWidth();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.charFormat().isImageFormat()) continue;
      QTextImageFormat image = fragment.charFormat().toImageFormat();
      const QSize natural = PictureSize(doc, image.name());
      if (natural.isEmpty()) continue;
      // The width is computed from the natural size each time, so a picture can never grow past
      // it, and it returns to its natural width when the window widens again. For example, 1200 x
      // 600 in 736 of room becomes 736 x 368.
      const qreal width = std::max<qreal>(1, std::min<qreal>(natural.width(), room));
      // A resize that leaves the width unchanged adds no edit.
      if (qFuzzyCompare(image.width(), width)) continue;
      image.setWidth(width);
      image.setHeight(natural.height() * width / natural.width());
      edits.push_back({fragment.position(), fragment.length(), image});
    }
  }
  for (const Edit& e : edits) {
    QTextCursor cursor(doc);
    cursor.setPosition(e.from);
    cursor.setPosition(e.from + e.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(e.format);
  }
}

}  // namespace modora::ui
