// An in-memory picker window: the grid keeps its cells in plain values and
// remembers when it was repainted. Tests use it; the user's actions are
// played through click(), doubleClick(), submit() and cancel(), which change
// the controls the way the user would and then call the picker's event routine.
#pragma once

#include <modora/picker/PickerView.h>

#include <QString>
#include <vector>

namespace modora::picker {

class FrmSelAcc_id;

class MemoryGrid : public IGridView {
 public:
  int rows() const override { return rows_; }
  void setRows(int rows) override;
  int cols() const override { return cols_; }
  void setCols(int cols) override;
  int fixedRows() const override { return fixedRows_; }
  void setFixedRows(int rows) override { fixedRows_ = rows; }
  QString textMatrix(int row, int col) const override;
  void setTextMatrix(int row, int col, const QString& text) override;
  int row() const override { return row_; }
  void setRow(int row) override;
  int col() const override { return col_; }
  void setCol(int col) override;
  int rowSel() const override { return rowSel_; }
  void setRowSel(int row) override;
  int colSel() const override { return colSel_; }
  void setColSel(int col) override;
  FillStyle fillStyle() const override { return fillStyle_; }
  void setFillStyle(FillStyle style) override { fillStyle_ = style; }
  int backColorSel() const override { return backColorSel_; }
  void setBackColorSel(int color) override { backColorSel_ = color; }
  bool redraw() const override { return redraw_; }
  void setRedraw(bool on) override;

  // Whenever painting was switched from off to on: the highest row whose
  // cells past the running number (column 1 on) had been written by then;
  // 0 while only the header has such texts.
  const std::vector<int>& repaints() const { return repaints_; }

 private:
  bool inside(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }

  int rows_ = 1;
  int cols_ = 2;
  int fixedRows_ = 1;
  std::vector<std::vector<QString>> cells_{std::vector<QString>(2)};
  int row_ = 0;
  int col_ = 0;
  int rowSel_ = 0;
  int colSel_ = 0;
  FillStyle fillStyle_ = FillStyle::Single;
  int backColorSel_ = 0;
  bool redraw_ = true;
  int highestWritten_ = 0;
  std::vector<int> repaints_;
};

class MemoryPickerView : public IPickerView {
 public:
  // `form` receives the events of the played actions; it is not owned.
  explicit MemoryPickerView(FrmSelAcc_id& form) : form_(form) {}

  IGridView& Grid() override { return grid_; }
  void setCaption(const QString& text) override { caption_ = text; }
  void setIcon(int resource) override { icon_ = resource; }
  void setSubmitCaption(const QString& text) override { submitCaption_ = text; }
  void setCancelCaption(const QString& text) override { cancelCaption_ = text; }
  void setFontName(const QString& name) override { font_ = name; }
  void hide() override { hidden_ = true; }
  void close() override { closed_ = true; }

  // The user's actions.
  void click(int row, int col = 1);  // makes the cell current, then the row-change event
  void doubleClick(int row);         // the mouse on `row`, then the double-click event
  void submit();
  void cancel();

  const MemoryGrid& grid() const { return grid_; }
  MemoryGrid& grid() { return grid_; }
  const QString& caption() const { return caption_; }
  int icon() const { return icon_; }
  const QString& submitCaption() const { return submitCaption_; }
  const QString& cancelCaption() const { return cancelCaption_; }
  const QString& fontName() const { return font_; }
  bool hidden() const { return hidden_; }
  bool closed() const { return closed_; }

 private:
  FrmSelAcc_id& form_;
  MemoryGrid grid_;
  QString caption_;
  int icon_ = 0;
  QString submitCaption_;
  QString cancelCaption_;
  QString font_;
  bool hidden_ = false;
  bool closed_ = false;
};

}  // namespace modora::picker
