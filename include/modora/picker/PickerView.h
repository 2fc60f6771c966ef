// The controls of the account-set picker, as the picker's logic sees them:
// a grid with one fixed header row, and the window around it.
//
// The desktop host implements these with Qt widgets, tests with the
// in-memory grid (MemoryPickerView). Rows and columns are numbered from 0;
// row 0 is the header. Setting the current cell or the selection from the
// logic never raises the grid's events: the view calls the picker's event
// routines only for the user's actions.
#pragma once

#include <QString>

namespace modora::picker {

// Colours are the suite's BGR values: &HFF0000 is blue.
constexpr int kSelectionColor = 0xFF0000;

class IGridView {
 public:
  // How the selection is painted: the current cell only, or every cell of it.
  enum class FillStyle { Single, Repeat };

  virtual ~IGridView() = default;
  // Size. A new grid has one row (the header) and two columns; a grid that
  // grows keeps its texts, new cells are empty.
  virtual int rows() const = 0;
  virtual void setRows(int rows) = 0;
  virtual int cols() const = 0;
  virtual void setCols(int cols) = 0;
  virtual int fixedRows() const = 0;
  virtual void setFixedRows(int rows) = 0;
  // Cell texts; a cell outside the grid reads as empty and is not written.
  virtual QString textMatrix(int row, int col) const = 0;
  virtual void setTextMatrix(int row, int col, const QString& text) = 0;
  // The current cell; the selection runs from it to (rowSel, colSel).
  virtual int row() const = 0;
  virtual void setRow(int row) = 0;
  virtual int col() const = 0;
  virtual void setCol(int col) = 0;
  virtual int rowSel() const = 0;
  virtual void setRowSel(int row) = 0;
  virtual int colSel() const = 0;
  virtual void setColSel(int col) = 0;
  virtual FillStyle fillStyle() const = 0;
  virtual void setFillStyle(FillStyle style) = 0;
  virtual int backColorSel() const = 0;
  virtual void setBackColorSel(int color) = 0;
  // Painting: while off, changes are not shown.
  virtual bool redraw() const = 0;
  virtual void setRedraw(bool on) = 0;
};

class IPickerView {
 public:
  virtual ~IPickerView() = default;
  virtual IGridView& Grid() = 0;
  virtual void setCaption(const QString& text) = 0;
  // The window icon: a resource number of the component (101).
  virtual void setIcon(int resource) = 0;
  virtual void setSubmitCaption(const QString& text) = 0;  // CmdSubmit
  virtual void setCancelCaption(const QString& text) = 0;  // CmdCancel
  // The font of the window and of its two buttons.
  virtual void setFontName(const QString& name) = 0;
  // Hides the window without ending it (while the console it opened is up).
  virtual void hide() = 0;
  // Ends (unloads) the window.
  virtual void close() = 0;
};

}  // namespace modora::picker
