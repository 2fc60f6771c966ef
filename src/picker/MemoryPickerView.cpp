/*
 * MemoryGrid keeps cells, the current and selected row and column, and a list of repaints in plain
 * vectors; MemoryPickerView turns clicks and button presses into the form's event routines.
 * Resizing keeps the cursors inside the new bounds.
 */
#include <modora/picker/MemoryPickerView.h>

#include <modora/picker/FrmSelAcc_id.h>

#include <algorithm>

namespace modora::picker {

void MemoryGrid::setRows(int rows) {
  rows_ = std::max(rows, 0);
  cells_.resize(static_cast<size_t>(rows_), std::vector<QString>(static_cast<size_t>(cols_)));
  // With no rows this is 0, not -1, so the cursors never go negative.
  const int last = std::max(rows_ - 1, 0);
  row_ = std::min(row_, last);
  rowSel_ = std::min(rowSel_, last);
  highestWritten_ = std::min(highestWritten_, last);
}

void MemoryGrid::setCols(int cols) {
  cols_ = std::max(cols, 0);
  for (auto& r : cells_) r.resize(static_cast<size_t>(cols_));
  const int last = std::max(cols_ - 1, 0);
  col_ = std::min(col_, last);
  colSel_ = std::min(colSel_, last);
}

QString MemoryGrid::textMatrix(int row, int col) const {
  return inside(row, col) ? cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] : QString();
}

void MemoryGrid::setTextMatrix(int row, int col, const QString& text) {
  if (!inside(row, col)) return;
  cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
  // Column 0 holds running numbers, so only field text moves the mark: filling rows 1 to 200
  // leaves it at 200.
  if (col >= 1) highestWritten_ = std::max(highestWritten_, row);
}

void MemoryGrid::setRow(int row) {
  if (row >= 0 && row < rows_) row_ = row;
}

void MemoryGrid::setCol(int col) {
  if (col >= 0 && col < cols_) col_ = col;
}

void MemoryGrid::setRowSel(int row) {
  if (row >= 0 && row < rows_) rowSel_ = row;
}

void MemoryGrid::setColSel(int col) {
  if (col >= 0 && col < cols_) colSel_ = col;
}

void MemoryGrid::setRedraw(bool on) {
  // Only a switch from off to on is recorded, with the last row written so far.
  if (on && !redraw_) repaints_.push_back(highestWritten_);
  redraw_ = on;
}

void MemoryPickerView::click(int row, int col) {
  // Header rows are ignored here, while doubleClick passes row 0 on and Grid_DblClick rejects it.
  if (row < grid_.fixedRows() || row >= grid_.rows()) return;  // not a data cell
  grid_.setRow(row);
  grid_.setCol(col);
  form_.Grid_RowColChange();
}

void MemoryPickerView::doubleClick(int row) {
  if (row < 0 || row >= grid_.rows()) return;
  grid_.setRow(row);
  form_.Grid_DblClick();
}

void MemoryPickerView::submit() { form_.CmdSubmit_Click(); }

void MemoryPickerView::cancel() { form_.CmdCancel_Click(); }

}  // namespace modora::picker
