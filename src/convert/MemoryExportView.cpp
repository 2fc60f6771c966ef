/*
 * Holds the form's progress in memory, the latest value and every value in order, and passes
 * simulated button presses and option choices on to the form's click handlers.
 */
#include <modora/convert/MemoryExportView.h>

#include <modora/convert/frmExport.h>

namespace modora::convert {

void MemoryExportView::setProgressValue(double value) {
  progressValue_ = value;
  progressValues_.push_back(value);
}

void MemoryExportView::pressExport() { form_.cmdExport_Click(); }

void MemoryExportView::pressCancel() { form_.cmdCancel_Click(); }

void MemoryExportView::choose(int optionIndex) {
  chosen_ = optionIndex;
  form_.OptAgree_Click(optionIndex);
}

}  // namespace modora::convert
