// The conversion tool frmExport on the desktop: the notices lblProcess (a
// large multi-line label that scrolls when the window is too small for it),
// the option buttons OptAgree (0 "我同意", 1 "我不同意"), the progress bar
// ProgressBar1 and the buttons cmdExport "确 定" and cmdCancel "取 消".
//
// The window is a view only: it fills the tool's view interface with widgets
// and hands the user's actions to the tool — an option clicked to
// OptAgree_Click(index), the buttons to cmdExport_Click and cmdCancel_Click.
// Escape and the title bar close it as "取 消" does, so that while a
// conversion runs (and lets the window process events) they are ignored like
// the button. The tool closes the window itself after a committed run.
//
// The progress bar keeps the room it needs while hidden, so that showing it
// moves nothing; the tool's values are fractional, the bar shows them rounded.
#pragma once

#include <modora/convert/ExportView.h>

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace modora::convert {
class frmExport;
}

namespace modora::ui {

class ExportWindow : public QDialog {
  Q_OBJECT

 public:
  // The user's actions go to `form`'s event routines while `form` shows this
  // window; `form` must outlive the window.
  explicit ExportWindow(convert::frmExport& form, QWidget* parent = nullptr);
  ~ExportWindow() override;

  convert::IExportView& view();

  // The value the tool set last, before it was rounded for the bar.
  double progressValue() const;

  // The widgets, for tests and screenshots.
  QLabel* notices() const;  // lblProcess
  QScrollArea* noticesArea() const;
  QRadioButton* option(int index) const;  // OptAgree(index); null for another index
  QPushButton* exportButton() const;      // cmdExport
  QPushButton* cancelButton() const;      // cmdCancel
  QProgressBar* progressBar() const;      // ProgressBar1

  // Escape and the title bar: "取 消".
  void reject() override;

 private:
  struct Parts;
  // Whether the tool is showing this window (it lets go of it on unload).
  bool shown() const;

  convert::frmExport& form_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace modora::ui
