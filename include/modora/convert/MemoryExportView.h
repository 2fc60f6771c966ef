// An in-memory conversion window: every control keeps its state in plain
// values, and every value the progress bar was given is kept in order. Tests
// and the command line play the user's part with pressExport(),
// pressCancel() and choose(), which call the tool's event routines.
#pragma once

#include <modora/convert/ExportView.h>

#include <QString>
#include <vector>

namespace modora::convert {

class frmExport;

class MemoryExportView : public IExportView {
 public:
  // `form` receives the events of the played actions; it is not owned.
  explicit MemoryExportView(frmExport& form) : form_(form) {}

  void setCaption(const QString& text) override { caption_ = text; }
  void setProcessText(const QString& text) override { processText_ = text; }
  void setProgressMax(int max) override { progressMax_ = max; }
  void setProgressValue(double value) override;
  void setProgressVisible(bool visible) override { progressVisible_ = visible; }
  void close() override { closed_ = true; }

  // The user's actions.
  void pressExport();
  void pressCancel();
  void choose(int optionIndex);

  const QString& caption() const { return caption_; }
  const QString& processText() const { return processText_; }
  int progressMax() const { return progressMax_; }
  double progressValue() const { return progressValue_; }
  bool progressVisible() const { return progressVisible_; }
  // Every value set, in order.
  const std::vector<double>& progressValues() const { return progressValues_; }
  // The option chosen last (-1: none yet).
  int chosenOption() const { return chosen_; }
  bool closed() const { return closed_; }

 private:
  frmExport& form_;
  QString caption_;
  QString processText_;
  int progressMax_ = 100;
  double progressValue_ = 0;
  bool progressVisible_ = false;  // as designed: hidden until a run shows it
  std::vector<double> progressValues_;
  int chosen_ = -1;
  bool closed_ = false;
};

}  // namespace modora::convert
