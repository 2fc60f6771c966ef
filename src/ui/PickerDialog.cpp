/*
 * Implements the picker's window. Parts answers the form's view interface with this dialog's table
 * and buttons, and GridAdapter shows the QTableWidget as a grid whose row 0 is the header row. The
 * form drives the grid through the adapter's setters. The user's moves and double-clicks come back
 * through userMoved, followed by Grid_RowColChange or Grid_DblClick. A Quiet guard marks changes
 * the adapter makes itself, so the table signals they raise are not reported as the user's.
 */
#include "ui/PickerDialog.h"

#include <modora/picker/FrmSelAcc_id.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/Icons.h"
#include "ui/Units.h"

namespace modora::ui {
namespace {

// The first size only; the size grip lets the user change it.
constexpr int kInitialWidth = 520;
constexpr int kInitialHeight = 400;

void SetFamily(QWidget* widget, const QString& name) {
  QFont font = widget->font();
  font.setFamilies({name});
  widget->setFont(font);
}

// The grid: row 0 is the table's header, row r (r >= 1) the table's row r - 1.
class GridAdapter final : public picker::IGridView {
 public:
  // A fresh grid has just its header row and two columns, each with a header item.
  explicit GridAdapter(QTableWidget* table) : table_(table) {
    table_->setRowCount(0);
    setCols(2);
  }

  // The header row is counted too, so a table with 3 rows is a grid of 4.
  int rows() const override { return table_->rowCount() + 1; }
  void setRows(int rows) override {
    const Quiet quiet(quiet_);
    // A count of 0 or 1 leaves the table empty, and 5 gives 4 table rows. Afterwards the current
    // and selection rows are clamped: row 6 becomes 3 after setRows(4).
    table_->setRowCount(std::max(rows, 1) - 1);
    row_ = std::min(row_, this->rows() - 1);
    rowSel_ = std::min(rowSel_, this->rows() - 1);
  }
  int cols() const override { return table_->columnCount(); }
  void setCols(int cols) override {
    const Quiet quiet(quiet_);
    // A negative count gives no columns. Each column receives a header item so that row 0 can be
    // read and the column fitted.
    table_->setColumnCount(std::max(cols, 0));
    for (int c = 0; c < cols; ++c)
      if (table_->horizontalHeaderItem(c) == nullptr)
        table_->setHorizontalHeaderItem(c, new QTableWidgetItem);  // owned by the table
    SizeColumns();
  }
  int fixedRows() const override { return fixedRows_; }
  void setFixedRows(int rows) override { fixedRows_ = rows; }

  QString textMatrix(int row, int col) const override {
    // A cell outside the grid reads as an empty string.
    if (col < 0 || col >= cols() || row < 0 || row >= rows()) return {};
    const QTableWidgetItem* item =
        row == 0 ? table_->horizontalHeaderItem(col) : table_->item(row - 1, col);
    return item ? item->text() : QString();
  }
  void setTextMatrix(int row, int col, const QString& text) override {
    // Writes outside the grid are dropped silently.
    if (col < 0 || col >= cols() || row < 0 || row >= rows()) return;
    const Quiet quiet(quiet_);
    if (row == 0) {
      if (table_->horizontalHeaderItem(col) == nullptr)
        table_->setHorizontalHeaderItem(col, new QTableWidgetItem);  // owned by the table
      table_->horizontalHeaderItem(col)->setText(text);
      // A longer caption may widen its column, except for the name column.
      FitColumn(col);
      return;
    }
    QTableWidgetItem* item = table_->item(row - 1, col);
    if (item == nullptr) {
      item = new QTableWidgetItem;  // owned by the table
      // Cells can be selected but never edited.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      if (col == 0) {  // the running number, drawn like a fixed column
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(table_->palette().button());
      }
      table_->setItem(row - 1, col, item);
    }
    item->setText(text);
  }

  int row() const override { return row_; }
  void setRow(int row) override {
    // A row outside the grid is ignored, and the current row stays as it was.
    if (row < 0 || row >= rows()) return;
    row_ = row;
    ShowSelection();
  }
  int col() const override { return col_; }
  void setCol(int col) override {
    if (col < 0 || col >= cols()) return;
    col_ = col;
    ShowSelection();
  }
  int rowSel() const override { return rowSel_; }
  void setRowSel(int row) override {
    if (row < 0 || row >= rows()) return;
    rowSel_ = row;
    ShowSelection();
  }
  int colSel() const override { return colSel_; }
  void setColSel(int col) override {
    if (col < 0 || col >= cols()) return;
    colSel_ = col;
    ShowSelection();
  }
  FillStyle fillStyle() const override { return fillStyle_; }
  void setFillStyle(FillStyle style) override { fillStyle_ = style; }
  int backColorSel() const override { return backColorSel_; }
  void setBackColorSel(int color) override {
    backColorSel_ = color;
    QPalette palette = table_->palette();
    // Both the Active and the Inactive groups are set, so the selection keeps its colour when the
    // window loses focus.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      palette.setColor(group, QPalette::Highlight, FromBgr(color));
      palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    table_->setPalette(palette);
  }
  bool redraw() const override { return redraw_; }
  void setRedraw(bool on) override {
    redraw_ = on;
    // While off, the table does not repaint, so a bulk fill appears all at once when it is turned
    // back on.
    table_->setUpdatesEnabled(on);
  }

  bool quiet() const { return quiet_; }
  // The user made a cell current (`row` counted as the grid counts).
  void userMoved(int row, int col) {
    // The table already shows the user's move, so the selection is not redrawn here.
    row_ = row;
    col_ = col;
  }

 private:
  class Quiet {
   public:
    // The previous value is restored rather than cleared, so an inner guard never ends an outer
    // one's quiet.
    explicit Quiet(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Quiet() { flag_ = was_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

   private:
    bool& flag_;
    bool was_;
  };

  // The table shows the selection from the current cell to (rowSel, colSel).
  void ShowSelection() {
    const Quiet quiet(quiet_);
    table_->clearSelection();
    // Row 0 is the header, so with the current row there nothing is selected in the table.
    if (row_ < 1) return;
    // A selection row below 1 collapses to the current row. For example, row 5 with rowSel 2
    // selects table rows 1 to 4, while row 5 with rowSel 0 selects table row 4 only.
    const int top = std::min(row_, rowSel_ < 1 ? row_ : rowSel_) - 1;
    const int bottom = std::max(row_, rowSel_) - 1;
    const int left = std::min(col_, colSel_), right = std::max(col_, colSel_);
    // NoUpdate moves the current cell without touching the selection, which the next line sets.
    table_->setCurrentCell(row_ - 1, col_, QItemSelectionModel::NoUpdate);
    table_->setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
    if (const QTableWidgetItem* item = table_->item(row_ - 1, col_)) table_->scrollToItem(item);
  }

  // The name column takes the room left; the others are as wide as usual, or
  // as their caption when that is wider.
  void SizeColumns() {
    QHeaderView* header = table_->horizontalHeader();
    header->setStretchLastSection(false);
    for (int c = 0; c < cols(); ++c) {
      header->setSectionResizeMode(
          c, c == kNameColumn ? QHeaderView::Stretch : QHeaderView::Interactive);
      FitColumn(c);
    }
  }
  void FitColumn(int col) {
    if (col == kNameColumn) return;
    // Column 0 takes 56 pixels, and the others 110 unless their caption needs more.
    const int usual = col == 0 ? 56 : 110;
    table_->setColumnWidth(col, std::max(usual, table_->horizontalHeader()->sectionSizeHint(col)));
  }

  static constexpr int kNameColumn = 2;

  QTableWidget* table_;
  // The value is stored for the form to read back; the table's header stays row 0 whatever is set
  // here.
  int fixedRows_ = 1;
  int row_ = 0;
  int col_ = 0;
  int rowSel_ = 0;
  int colSel_ = 0;
  FillStyle fillStyle_ = FillStyle::Single;
  int backColorSel_ = 0;
  bool redraw_ = true;
  bool quiet_ = false;
};

}  // namespace

struct PickerDialog::Parts final : picker::IPickerView {
  explicit Parts(PickerDialog& d)
      : dialog(d),
        table(new QTableWidget(&d)),
        submit(new QPushButton(&d)),
        cancel(new QPushButton(&d)),
        grid(table) {}

  picker::IGridView& Grid() override { return grid; }
  void setCaption(const QString& text) override { dialog.setWindowTitle(text); }
  void setIcon(int resource) override { dialog.setWindowIcon(ComponentIcon(resource)); }
  void setSubmitCaption(const QString& text) override { submit->setText(text); }
  void setCancelCaption(const QString& text) override { cancel->setText(text); }
  void setFontName(const QString& name) override {
    SetFamily(&dialog, name);
    SetFamily(submit, name);
    SetFamily(cancel, name);
  }
  void hide() override { dialog.hide(); }
  // Closing rejects the dialog, while hide only takes it off screen.
  void close() override { dialog.reject(); }

  PickerDialog& dialog;
  QTableWidget* table;
  QPushButton* submit;
  QPushButton* cancel;
  GridAdapter grid;
  std::function<void()> help;
};

PickerDialog::PickerDialog(picker::FrmSelAcc_id& form, QWidget* parent)
    : QDialog(parent), form_(form), parts_(std::make_unique<Parts>(*this)) {
  Parts& p = *parts_;
  setSizeGripEnabled(true);
  p.table->verticalHeader()->setVisible(false);
  // Whole rows are selected, one at a time, and nothing can be edited in place.
  p.table->setSelectionBehavior(QAbstractItemView::SelectRows);
  p.table->setSelectionMode(QAbstractItemView::SingleSelection);
  p.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  p.table->setWordWrap(false);
  p.table->horizontalHeader()->setHighlightSections(false);
  // Enter presses the submit button.
  p.submit->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(p.submit);
  buttons->addWidget(p.cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(p.table, 1);
  layout->addLayout(buttons);
  resize(kInitialWidth, kInitialHeight);

  connect(p.submit, &QPushButton::clicked, this, [this] { form_.CmdSubmit_Click(); });
  connect(p.cancel, &QPushButton::clicked, this, [this] { form_.CmdCancel_Click(); });
  connect(p.table, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
    // Changes the adapter makes itself, the table emptying (row -1) and signals arriving after the
    // form has switched to another view are not passed on. The table's row is shifted by one into
    // the grid's counting.
    if (parts_->grid.quiet() || row < 0 || form_.view() != &view()) return;
    parts_->grid.userMoved(row + 1, col);
    form_.Grid_RowColChange();
  });
  connect(p.table, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
    // Queued, so the form's handler runs only after the double-click itself has been handled and
    // may rebuild the grid.
    QMetaObject::invokeMethod(
        this,
        [this, row, col] {
          // The view and the row are checked again because the grid may have shrunk, or the form
          // let go of this window, before the queued call ran.
          if (form_.view() != &view() || row + 1 >= parts_->grid.rows()) return;
          parts_->grid.userMoved(row + 1, col);
          form_.Grid_DblClick();
        },
        Qt::QueuedConnection);
  });

  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // F1 does nothing until a help handler has been set.
  connect(f1, &QShortcut::activated, this, [this] {
    if (parts_->help) parts_->help();
  });
}

PickerDialog::~PickerDialog() = default;

picker::IPickerView& PickerDialog::view() { return *parts_; }

void PickerDialog::setHelpHandler(std::function<void()> handler) {
  parts_->help = std::move(handler);
}

QTableWidget* PickerDialog::grid() const { return parts_->table; }
QPushButton* PickerDialog::submitButton() const { return parts_->submit; }
QPushButton* PickerDialog::cancelButton() const { return parts_->cancel; }

}  // namespace modora::ui
