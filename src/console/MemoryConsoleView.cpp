#include <modora/console/MemoryConsoleView.h>

#include <modora/console/FrmSysStart.h>

namespace modora::console {

void MemoryListView::addColumn(const QString& key, const QString& caption, int width) {
  columns_.push_back(Column{key, caption, width});
}

int MemoryListView::columnWidth(int column) const {
  return column >= 0 && column < columnCount() ? columns_[static_cast<size_t>(column)].width : 0;
}

void MemoryListView::setColumnWidth(int column, int width) {
  if (column >= 0 && column < columnCount()) columns_[static_cast<size_t>(column)].width = width;
}

void MemoryListView::clear() {
  rows_.clear();
  selected_ = -1;
}

int MemoryListView::addRow(const QString& key, const QString& text) {
  Row r;
  r.key = key;
  r.text = text;
  rows_.push_back(r);
  // Returns the new row's index, which is always the last one.
  return rowCount() - 1;
}

MemoryListView::Row* MemoryListView::at(int row) {
  return row >= 0 && row < rowCount() ? &rows_[static_cast<size_t>(row)] : nullptr;
}
const MemoryListView::Row* MemoryListView::at(int row) const {
  return row >= 0 && row < rowCount() ? &rows_[static_cast<size_t>(row)] : nullptr;
}

QString MemoryListView::rowKey(int row) const { return at(row) ? at(row)->key : QString(); }
QString MemoryListView::rowText(int row) const { return at(row) ? at(row)->text : QString(); }

QString MemoryListView::subItem(int row, int column) const {
  // Column 0 is the row's text. Sub-items live at indices 1 to 4 of sub, while colors cover
  // columns 0 to 4.
  if (column == 0) return rowText(row);
  return at(row) && column >= 1 && column <= 4 ? at(row)->sub[column] : QString();
}

void MemoryListView::setSubItem(int row, int column, const QString& text) {
  if (Row* r = at(row); r && column >= 1 && column <= 4) r->sub[column] = text;
}

bool MemoryListView::checked(int row) const { return at(row) && at(row)->checked; }

void MemoryListView::setChecked(int row, bool checked) {
  if (Row* r = at(row)) r->checked = checked;
}

int MemoryListView::foreColor(int row, int column) const {
  return at(row) && column >= 0 && column <= 4 ? at(row)->color[column] : 0;
}

void MemoryListView::setForeColor(int row, int column, int color) {
  if (Row* r = at(row); r && column >= 0 && column <= 4) r->color[column] = color;
}

// An out-of-range row clears the selection to -1.
void MemoryListView::setSelectedRow(int row) { selected_ = at(row) ? row : -1; }

int MemoryListView::find(const QString& key) const {
  for (int i = 0; i < rowCount(); ++i)
    if (rows_[static_cast<size_t>(i)].key == key) return i;
  return -1;
}

void MemoryToolbar::addButton(const QString& key, Style style, const QString& caption,
                              const QString& toolTip, const QString& imageKey, bool visible) {
  buttons_.push_back(Button{key, style, caption, toolTip, imageKey, visible});
}

void MemoryConsoleView::placeFrameSep(int left, int top, int width, int height) {
  frameSep_ = Rect{left, top, width, height};
}

void MemoryConsoleView::tick(int row) {
  if (row < 0 || row >= list_.rowCount()) return;
  // The box is flipped before the form is told, so lvw_ItemCheck sees the new state.
  list_.setChecked(row, !list_.checked(row));
  form_.lvw_ItemCheck(row);
}

void MemoryConsoleView::doubleClick(int row) {
  if (row < 0 || row >= list_.rowCount()) return;
  // The row is selected first, because the double-click handler works from the selected row.
  list_.setSelectedRow(row);
  form_.lvw_DblClick();
}

void MemoryConsoleView::clickButton(const QString& key) { form_.Tlb_ButtonClick(key); }

}  // namespace modora::console
