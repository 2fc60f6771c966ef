#include "ui/ExportWindow.h"

#include <modora/convert/frmExport.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/Icons.h"

namespace modora::ui {
namespace {

// The window's first width, in pixels; its height is what the notices need,
// up to a share of the screen (the notices scroll in a smaller window).
constexpr int kInitialWidth = 600;
constexpr double kMostOfTheScreen = 0.85;
constexpr int kNoticeMargin = 10;  // around the text, inside its frame

// The tool writes its line breaks as CR LF; a label breaks lines at LF.
QString ShownText(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text;
}

}  // namespace

struct ExportWindow::Parts final : convert::IExportView {
  explicit Parts(ExportWindow& w)
      : window(w),
        area(new QScrollArea(&w)),
        notices(new QLabel),  // owned by the scroll area
        agree(new QRadioButton(convert::design::kAgree, &w)),
        disagree(new QRadioButton(convert::design::kDisagree, &w)),
        progress(new QProgressBar(&w)),
        exportButton(new QPushButton(convert::design::kExport, &w)),
        cancel(new QPushButton(convert::design::kCancel, &w)) {}

  void setCaption(const QString& text) override { window.setWindowTitle(text); }
  void setProcessText(const QString& text) override {
    notices->setText(ShownText(text));
    if (!window.isVisible()) fitToNotices();
  }
  void setProgressMax(int max) override { progress->setMaximum(max); }
  void setProgressValue(double value) override {
    value_ = value;
    const long shown = std::lround(value);
    progress->setValue(
        static_cast<int>(std::clamp<long>(shown, progress->minimum(), progress->maximum())));
  }
  void setProgressVisible(bool visible) override { progress->setVisible(visible); }
  void close() override { window.QDialog::reject(); }

  // Makes the window as tall as the notices need, within the screen.
  void fitToNotices() {
    window.layout()->activate();
    // The viewport is placed when the area gets its resize event, which a
    // window not yet shown has not had: measured from the area itself.
    const int frame = 2 * area->frameWidth();
    const int needed = notices->heightForWidth(area->width() - frame);
    const int extra = needed - (area->height() - frame);
    if (extra <= 0) return;
    int height = window.height() + extra;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      height = std::min(height,
                        static_cast<int>(screen->availableGeometry().height() * kMostOfTheScreen));
    window.resize(window.width(), std::max(height, window.height()));
  }

  ExportWindow& window;
  QScrollArea* area;
  QLabel* notices;
  QRadioButton* agree;
  QRadioButton* disagree;
  QProgressBar* progress;
  QPushButton* exportButton;
  QPushButton* cancel;
  double value_ = 0;
};

ExportWindow::ExportWindow(convert::frmExport& form, QWidget* parent)
    : QDialog(parent), form_(form), parts_(std::make_unique<Parts>(*this)) {
  Parts& p = *parts_;
  setWindowIcon(ComponentIcon(101));
  setSizeGripEnabled(true);

  p.notices->setWordWrap(true);
  p.notices->setTextFormat(Qt::PlainText);
  p.notices->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  p.notices->setMargin(kNoticeMargin);
  p.area->setWidget(p.notices);
  p.area->setWidgetResizable(true);
  p.area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  p.area->setFrameShadow(QFrame::Sunken);

  // As designed: hidden until a run shows it, out of 100.
  p.progress->setRange(0, 100);
  p.progress->setValue(0);
  QSizePolicy keepRoom = p.progress->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  p.progress->setSizePolicy(keepRoom);
  p.progress->setVisible(false);

  // Enter presses neither button: the conversion writes the whole account
  // set, and is started by a click or Space on "确 定" only.
  p.exportButton->setAutoDefault(false);
  p.cancel->setAutoDefault(false);

  auto* options = new QHBoxLayout;
  options->addWidget(p.agree);
  options->addSpacing(24);
  options->addWidget(p.disagree);
  options->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(p.exportButton);
  buttons->addWidget(p.cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(p.area, 1);
  layout->addLayout(options);
  layout->addWidget(p.progress);
  layout->addLayout(buttons);
  resize(kInitialWidth, sizeHint().height());

  connect(p.agree, &QRadioButton::clicked, this, [this] {
    if (shown()) form_.OptAgree_Click(convert::design::kAgreeIndex);
  });
  connect(p.disagree, &QRadioButton::clicked, this, [this] {
    if (shown()) form_.OptAgree_Click(convert::design::kDisagreeIndex);
  });
  connect(p.exportButton, &QPushButton::clicked, this, [this] {
    if (shown()) form_.cmdExport_Click();
  });
  connect(p.cancel, &QPushButton::clicked, this, [this] {
    if (shown()) form_.cmdCancel_Click();
  });
}

ExportWindow::~ExportWindow() = default;

convert::IExportView& ExportWindow::view() { return *parts_; }

bool ExportWindow::shown() const { return form_.view() == parts_.get(); }

void ExportWindow::reject() {
  if (shown())
    form_.cmdCancel_Click();  // ignored while a conversion runs
  else
    QDialog::reject();
}

double ExportWindow::progressValue() const { return parts_->value_; }

QLabel* ExportWindow::notices() const { return parts_->notices; }
QScrollArea* ExportWindow::noticesArea() const { return parts_->area; }
QRadioButton* ExportWindow::option(int index) const {
  if (index == convert::design::kAgreeIndex) return parts_->agree;
  if (index == convert::design::kDisagreeIndex) return parts_->disagree;
  return nullptr;
}
QPushButton* ExportWindow::exportButton() const { return parts_->exportButton; }
QPushButton* ExportWindow::cancelButton() const { return parts_->cancel; }
QProgressBar* ExportWindow::progressBar() const { return parts_->progress; }

}  // namespace modora::ui
