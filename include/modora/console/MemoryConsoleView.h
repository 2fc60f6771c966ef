// An in-memory console window: every control keeps its state in plain values.
// The command line's terminal view and the tests use it; the user's actions
// are played through tick(), doubleClick() and clickButton(), which change the
// controls the way a click would and then call the console's event routine.
#pragma once

#include <modora/console/ConsoleView.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace modora::console {

class FrmSysStart;

class MemoryListView : public IListView {
 public:
  // One entry per list row. `sub` has five slots so that a column index 1..4 indexes it directly,
  // and `color` follows the same indexing, with index 0 for the row text as in foreColor(row, 0).
  struct Row {
    QString key;
    QString text;
    QString sub[5];  // sub[1..4]; sub[0] unused
    bool checked = false;
    // Every colour starts at 0, which equals kColorBlack, so a new row shows in black until
    // setForeColor greys it.
    int color[5] = {0, 0, 0, 0, 0};
  };
  struct Column {
    QString key;
    QString caption;
    int width = 0;
  };

  // The column count is the number of addColumn calls made since the view was created.
  int columnCount() const override { return static_cast<int>(columns_.size()); }
  void addColumn(const QString& key, const QString& caption, int width) override;
  int columnWidth(int column) const override;
  void setColumnWidth(int column, int width) override;
  void clear() override;
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  int addRow(const QString& key, const QString& text) override;
  QString rowKey(int row) const override;
  QString rowText(int row) const override;
  QString subItem(int row, int column) const override;
  void setSubItem(int row, int column, const QString& text) override;
  bool checked(int row) const override;
  void setChecked(int row, bool checked) override;
  int foreColor(int row, int column = 0) const override;
  void setForeColor(int row, int column, int color) override;
  int selectedRow() const override { return selected_; }
  void setSelectedRow(int row) override;
  void setDetailsWithCheckBoxes() override { details_ = true; }
  void setFontName(const QString& name) override { font_ = name; }
  // Fixed geometry in twips stands in for a real window, so the date picker is placed the same way
  // on every run.
  int left() const override { return 120; }
  int top() const override { return 840; }
  int rowLeft(int) const override { return 0; }
  // Rows are spaced 285 twips apart, starting 300 twips down. For example, row 2 has its top at
  // 300 + 2 * 285 = 870.
  int rowTop(int row) const override { return 300 + row * 285; }

  // These read-only accessors let tests inspect the exact rows and columns the console built,
  // without going through the interface.
  const std::vector<Row>& rows() const { return rows_; }
  const std::vector<Column>& columns() const { return columns_; }
  bool detailsWithCheckBoxes() const { return details_; }
  // The row whose key is `key`, or -1.
  int find(const QString& key) const;

 private:
  Row* at(int row);
  const Row* at(int row) const;

  std::vector<Column> columns_;
  std::vector<Row> rows_;
  // -1 means no row is selected, as the selectedRow contract requires, and it holds until
  // setSelectedRow is called.
  int selected_ = -1;
  // Only setDetailsWithCheckBoxes sets this. detailsWithCheckBoxes reads it back so a test can
  // check that the console asked for check boxes.
  bool details_ = false;
  QString font_;
};

class MemoryLabel : public ILabel {
 public:
  void setCaption(const QString& text) override { caption_ = text; }
  QString caption() const override { return caption_; }
  void setToolTip(const QString& text) override { toolTip_ = text; }
  QString toolTip() const { return toolTip_; }
  // A caption is as wide as 120 twips per character (a fixed measure for tests).
  int width() const override { return static_cast<int>(caption_.size()) * 120; }
  int left() const override { return left_; }
  void setLeft(int left) override { left_ = left; }
  void setFontName(const QString&) override {}

 private:
  QString caption_;
  QString toolTip_;
  // The caption's position, as the console last set it through setLeft. It starts at 0.
  int left_ = 0;
};

class MemoryToolbar : public IToolbar {
 public:
  struct Button {
    QString key;
    Style style;
    QString caption;
    QString toolTip;
    QString imageKey;
    // Kept exactly as addButton received it. This view only records visibility and has nothing to
    // hide.
    bool visible;
  };
  void setImageKeys(const QStringList& keys) override { images_ = keys; }
  void addButton(const QString& key, Style style, const QString& caption, const QString& toolTip,
                 const QString& imageKey, bool visible) override;
  int buttonCount() const override { return static_cast<int>(buttons_.size()); }
  // A fixed strip 420 twips high at the window's top, which gives layout code a constant toolbar
  // height.
  int top() const override { return 0; }
  int height() const override { return 420; }
  const std::vector<Button>& buttons() const { return buttons_; }
  const QStringList& imageKeys() const { return images_; }

 private:
  std::vector<Button> buttons_;
  QStringList images_;
};

class MemoryConsoleView : public IConsoleView {
 public:
  // `form` receives the events of the played actions; it is not owned.
  explicit MemoryConsoleView(FrmSysStart& form, int width = 9600, int height = 7200)
      : form_(form), width_(width), height_(height) {}

  // These return members that this object owns, so the references stay valid as long as the view
  // does.
  IListView& lvw() override { return list_; }
  ILabel& lbl() override { return label_; }
  IToolbar& Tlb() override { return tlb_; }
  IToolbar& TLB2() override { return tlb2_; }
  void setCaption(const QString& text) override { caption_ = text; }
  void setFontName(const QString&) override {}
  void clearIcon() override {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  void placeFrameSep(int left, int top, int width, int height) override;
  // There is no real window handle here, so the date picker is handed 0.
  QVariant windowValue() const override { return QVariant(0); }
  // Closing only sets a flag, which closed() exposes to the caller.
  void close() override { closed_ = true; }

  // The user's actions.
  void tick(int row);  // toggles the row's mark and raises the check event
  void doubleClick(int row);
  void clickButton(const QString& key);

  const MemoryListView& list() const { return list_; }
  MemoryListView& list() { return list_; }
  const MemoryLabel& label() const { return label_; }
  const MemoryToolbar& toolbar() const { return tlb_; }
  const QString& caption() const { return caption_; }
  bool closed() const { return closed_; }
  struct Rect {
    int left, top, width, height;
  };
  // Reads back frameSep_, which holds four zeros as initialised.
  Rect frameSep() const { return frameSep_; }

 private:
  // A reference to the window whose events are played, so the form must outlive this view.
  FrmSysStart& form_;
  int width_;
  int height_;
  MemoryListView list_;
  MemoryLabel label_;
  MemoryToolbar tlb_;
  // A second toolbar that is separate from tlb_. Only tlb_ is exposed read-only through toolbar().
  MemoryToolbar tlb2_;
  QString caption_;
  bool closed_ = false;
  // All four fields are zero-initialised, so frameSep() returns zeros before any placement is
  // stored.
  Rect frameSep_{0, 0, 0, 0};
};

}  // namespace modora::console
