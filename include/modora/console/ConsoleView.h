// The controls of the console window, as the console's logic sees them.
//
// The desktop host implements these with Qt widgets, the command line with a
// terminal view, tests with in-memory views (MemoryConsoleView). Geometry is
// in twips (1/1440 inch), as the window's own units. Rows are numbered from 0.
// Setting a check mark from the logic never raises the list's check event;
// the view calls the console's event routines only for the user's actions.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace modora::console {

// Text colours the console uses: 0 black, &H808080 grey (holds data).
constexpr int kColorBlack = 0;
constexpr int kColorGrey = 0x808080;

class IListView {
 public:
  virtual ~IListView() = default;
  // Columns.
  virtual int columnCount() const = 0;
  virtual void addColumn(const QString& key, const QString& caption, int width) = 0;
  virtual int columnWidth(int column) const = 0;
  virtual void setColumnWidth(int column, int width) = 0;
  // Rows: a key, the row text (column 0) and sub-items 1..4.
  virtual void clear() = 0;
  virtual int rowCount() const = 0;
  virtual int addRow(const QString& key, const QString& text) = 0;  // returns its index
  virtual QString rowKey(int row) const = 0;
  virtual QString rowText(int row) const = 0;
  virtual QString subItem(int row, int column) const = 0;
  virtual void setSubItem(int row, int column, const QString& text) = 0;
  virtual bool checked(int row) const = 0;
  virtual void setChecked(int row, bool checked) = 0;
  // Text colour of the row text (column 0) or of sub-item `column` (1..4).
  virtual int foreColor(int row, int column = 0) const = 0;
  virtual void setForeColor(int row, int column, int color) = 0;
  virtual int selectedRow() const = 0;  // -1 when none
  virtual void setSelectedRow(int row) = 0;
  // Display: details view with one check box per row.
  virtual void setDetailsWithCheckBoxes() = 0;
  virtual void setFontName(const QString& name) = 0;
  // Geometry, for placing the date picker next to a row.
  virtual int left() const = 0;
  virtual int top() const = 0;
  virtual int rowLeft(int row) const = 0;
  virtual int rowTop(int row) const = 0;
};

class ILabel {
 public:
  virtual ~ILabel() = default;
  virtual void setCaption(const QString& text) = 0;
  virtual QString caption() const = 0;
  virtual void setToolTip(const QString& text) = 0;
  virtual int width() const = 0;  // of the current caption
  virtual int left() const = 0;
  virtual void setLeft(int left) = 0;
  virtual void setFontName(const QString& name) = 0;
};

class IToolbar {
 public:
  enum class Style { Button, Separator };
  virtual ~IToolbar() = default;
  virtual void setImageKeys(const QStringList& keys) = 0;  // the image list, in order
  virtual void addButton(const QString& key, Style style, const QString& caption, const QString& toolTip,
                         const QString& imageKey, bool visible) = 0;
  virtual int buttonCount() const = 0;
  virtual int top() const = 0;
  virtual int height() const = 0;
};

// The window itself.
class IConsoleView {
 public:
  virtual ~IConsoleView() = default;
  virtual IListView& lvw() = 0;
  virtual ILabel& lbl() = 0;
  virtual IToolbar& Tlb() = 0;
  virtual IToolbar& TLB2() = 0;
  virtual void setCaption(const QString& text) = 0;
  virtual void setFontName(const QString& name) = 0;
  virtual void clearIcon() = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // The separator line under the toolbar.
  virtual void placeFrameSep(int left, int top, int width, int height) = 0;
  // The value the date picker is handed (the window's handle).
  virtual QVariant windowValue() const = 0;
  // Closes (unloads) the window.
  virtual void close() = 0;
};

}  // namespace modora::console
