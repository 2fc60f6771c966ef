#include "ui/ConsoleWindow.h"

#include <modora/console/CalendarQueries.h>
#include <modora/console/FrmSysStart.h>

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QResizeEvent>
#include <QShortcut>
#include <QToolBar>
#include <QTreeWidget>
#include <vector>

#include "ui/Icons.h"
#include "ui/Texts.h"
#include "ui/Units.h"

namespace modora::ui {
namespace {

// Where a list row keeps what the widget itself does not.
constexpr int kKeyRole = Qt::UserRole + 1;     // the row's key ("GLk")
constexpr int kMarkRole = Qt::UserRole + 2;    // the mark the console knows of
constexpr int kColourRole = Qt::UserRole + 3;  // the text colour, as the console set it
constexpr int kSubItems = 5;                   // the row text and sub-items 1..4

// The window's first size, in pixels; the user may resize it.
constexpr int kInitialWidth = 720;
constexpr int kInitialHeight = 480;
constexpr int kMargin = 8;  // around the list

// Blocks the list's own change notifications while the console writes to it.
class Quiet {
 public:
  explicit Quiet(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~Quiet() { flag_ = was_; }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  bool& flag_;
  bool was_;
};

void SetFamily(QWidget* widget, const QString& name) {
  QFont font = widget->font();
  font.setFamilies({name});
  widget->setFont(font);
}

// ---- the list lvw

class ListAdapter final : public console::IListView {
 public:
  ListAdapter(QTreeWidget* tree, QWidget* window) : tree_(tree), window_(window) {}

  int columnCount() const override { return static_cast<int>(columns_.size()); }

  void addColumn(const QString& key, const QString& caption, int width) override {
    columns_.push_back(Column{key, caption, width});
    tree_->setColumnCount(columnCount());  // the first replaces the widget's own
    QStringList captions;
    for (const Column& c : columns_) captions << c.caption;
    tree_->setHeaderLabels(captions);
    ShowWidth(columnCount() - 1);
  }

  int columnWidth(int column) const override {
    return column >= 0 && column < columnCount() ? columns_[static_cast<size_t>(column)].width : 0;
  }

  void setColumnWidth(int column, int width) override {
    if (column < 0 || column >= columnCount()) return;
    columns_[static_cast<size_t>(column)].width = width;
    ShowWidth(column);
  }

  void clear() override {
    const Quiet quiet(quiet_);
    tree_->clear();
  }

  int rowCount() const override { return tree_->topLevelItemCount(); }

  int addRow(const QString& key, const QString& text) override {
    const Quiet quiet(quiet_);
    auto* item = new QTreeWidgetItem(tree_);  // owned by the list
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setData(0, kKeyRole, key);
    item->setText(0, text);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, kMarkRole, false);
    return rowCount() - 1;
  }

  QString rowKey(int row) const override {
    const QTreeWidgetItem* item = at(row);
    return item ? item->data(0, kKeyRole).toString() : QString();
  }

  QString rowText(int row) const override { return subItem(row, 0); }

  QString subItem(int row, int column) const override {
    const QTreeWidgetItem* item = at(row);
    return item && column >= 0 && column < kSubItems ? item->text(column) : QString();
  }

  void setSubItem(int row, int column, const QString& text) override {
    QTreeWidgetItem* item = at(row);
    if (!item || column < 1 || column >= kSubItems) return;
    const Quiet quiet(quiet_);
    item->setText(column, text);
  }

  bool checked(int row) const override {
    const QTreeWidgetItem* item = at(row);
    return item && item->checkState(0) == Qt::Checked;
  }

  void setChecked(int row, bool on) override {
    QTreeWidgetItem* item = at(row);
    if (!item) return;
    const Quiet quiet(quiet_);
    item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    item->setData(0, kMarkRole, on);
  }

  int foreColor(int row, int column) const override {
    const QTreeWidgetItem* item = at(row);
    return item && column >= 0 && column < kSubItems ? item->data(column, kColourRole).toInt() : 0;
  }

  void setForeColor(int row, int column, int color) override {
    QTreeWidgetItem* item = at(row);
    if (!item || column < 0 || column >= kSubItems) return;
    const Quiet quiet(quiet_);
    item->setData(column, kColourRole, color);
    item->setForeground(column, QBrush(FromBgr(color)));
  }

  int selectedRow() const override {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    return selected.isEmpty() ? -1 : tree_->indexOfTopLevelItem(selected.first());
  }

  void setSelectedRow(int row) override {
    const Quiet quiet(quiet_);
    tree_->clearSelection();
    if (QTreeWidgetItem* item = at(row)) {
      tree_->setCurrentItem(item);
      item->setSelected(true);
      tree_->scrollToItem(item);
    }
  }

  void setDetailsWithCheckBoxes() override {
    tree_->setRootIsDecorated(false);
    tree_->setHeaderHidden(false);
    detailsView_ = true;
  }

  void setFontName(const QString& name) override { SetFamily(tree_, name); }

  int left() const override {
    return PixelsToTwips(tree_->mapTo(window_, QPoint(0, 0)).x(), tree_);
  }
  int top() const override { return PixelsToTwips(tree_->mapTo(window_, QPoint(0, 0)).y(), tree_); }

  int rowLeft(int row) const override { return PixelsToTwips(rowOrigin(row).x(), tree_); }
  int rowTop(int row) const override { return PixelsToTwips(rowOrigin(row).y(), tree_); }

  bool detailsView() const { return detailsView_; }
  bool quiet() const { return quiet_; }

  // A mark the user changed: true (and the console's record of it updated)
  // when it differs from the mark the console knows.
  bool takeUserMark(QTreeWidgetItem* item) {
    const bool now = item->checkState(0) == Qt::Checked;
    if (now == item->data(0, kMarkRole).toBool()) return false;
    const Quiet quiet(quiet_);
    item->setData(0, kMarkRole, now);
    return true;
  }

  QTreeWidgetItem* at(int row) const {
    return row >= 0 && row < rowCount() ? tree_->topLevelItem(row) : nullptr;
  }

 private:
  struct Column {
    QString key;
    QString caption;
    int width;  // twips, as the console set it
  };

  // The width the console set, but never so narrow that the caption is cut
  // (captions differ in length between languages).
  void ShowWidth(int column) {
    const int set = TwipsToPixels(columns_[static_cast<size_t>(column)].width, tree_);
    const int caption = tree_->header()->sectionSizeHint(column);
    tree_->setColumnWidth(column, std::max(set, caption));
  }

  // The row's top-left corner in the list's own coordinates (below its header).
  QPoint rowOrigin(int row) const {
    const QTreeWidgetItem* item = at(row);
    if (!item) return {};
    return tree_->viewport()->mapTo(tree_, tree_->visualItemRect(item).topLeft());
  }

  QTreeWidget* tree_;
  QWidget* window_;
  std::vector<Column> columns_;
  bool quiet_ = false;
  bool detailsView_ = false;
};

// ---- the header label lbl, placed freely on its strip

class LabelAdapter final : public console::ILabel {
 public:
  LabelAdapter(QLabel* label, QWidget* window) : label_(label), window_(window) {}

  void setCaption(const QString& text) override {
    label_->setText(text);
    label_->adjustSize();
  }
  QString caption() const override { return label_->text(); }
  void setToolTip(const QString& text) override { label_->setToolTip(text); }
  int width() const override { return PixelsToTwips(label_->sizeHint().width(), label_); }
  int left() const override { return PixelsToTwips(label_->x(), label_); }
  void setLeft(int left) override {
    label_->move(TwipsToPixels(left, label_), label_->y());
    // Placed against the right edge, it stays there when the window is resized.
    rightGap_ = window_->width() - label_->x() - label_->sizeHint().width();
    anchored_ = rightGap_ >= 0;
  }
  void setFontName(const QString& name) override {
    SetFamily(label_, name);
    label_->adjustSize();
  }

  void keepAnchored() {
    if (!anchored_) return;
    const int x = window_->width() - label_->sizeHint().width() - rightGap_;
    label_->move(x >= 0 ? x : TwipsToPixels(120, label_), label_->y());
  }

 private:
  QLabel* label_;
  QWidget* window_;
  int rightGap_ = 0;
  bool anchored_ = false;
};

// ---- the toolbars Tlb and TLB2

class ToolbarAdapter final : public console::IToolbar {
 public:
  using Click = std::function<void(const QString& key)>;

  ToolbarAdapter(QToolBar* bar, QWidget* window, Click click)
      : bar_(bar), window_(window), click_(std::move(click)) {}

  void setImageKeys(const QStringList& keys) override { images_ = keys; }

  void addButton(const QString& key, Style style, const QString& caption, const QString& toolTip,
                 const QString& imageKey, bool visible) override {
    QAction* action = nullptr;
    if (style == Style::Separator) {
      action = bar_->addSeparator();
    } else {
      action =
          bar_->addAction(images_.contains(imageKey) ? ToolbarIcon(imageKey) : QIcon(), caption);
      action->setToolTip(toolTip);
      action->setData(key);
      QObject::connect(action, &QAction::triggered, bar_, [this, key] { click_(key); });
    }
    action->setObjectName(key);
    action->setVisible(visible);
    ++count_;
    bar_->setVisible(HasVisibleButton());
  }

  int buttonCount() const override { return count_; }
  int top() const override {
    window_->layout()->activate();
    return PixelsToTwips(bar_->isHidden() ? 0 : bar_->y(), bar_);
  }
  int height() const override {
    window_->layout()->activate();
    return PixelsToTwips(bar_->isHidden() ? 0 : bar_->height(), bar_);
  }

  QAction* action(const QString& key) const {
    for (QAction* a : bar_->actions())
      if (a->objectName() == key) return a;
    return nullptr;
  }

 private:
  bool HasVisibleButton() const {
    for (const QAction* a : bar_->actions())
      if (a->isVisible() && !a->isSeparator()) return true;
    return false;
  }

  QToolBar* bar_;
  QWidget* window_;
  Click click_;
  QStringList images_;
  int count_ = 0;
};

// What a row shows of its start: the mark and the start columns.
QStringList RowState(const QTreeWidgetItem* item, bool mark) {
  QStringList state{mark ? QStringLiteral("on") : QStringLiteral("off")};
  for (int column = 2; column < kSubItems; ++column) state << item->text(column);
  return state;
}

// The row whose key is `key`, or -1 (the console may have rebuilt the list).
int RowOfKey(const console::IListView& list, const QString& key) {
  for (int row = 0; row < list.rowCount(); ++row)
    if (list.rowKey(row) == key) return row;
  return -1;
}

}  // namespace

// ---- the window

struct ConsoleWindow::Parts final : console::IConsoleView {
  Parts(ConsoleWindow& w, const ConsoleEvents& events);

  console::IListView& lvw() override { return list; }
  console::ILabel& lbl() override { return label; }
  console::IToolbar& Tlb() override { return tlb; }
  console::IToolbar& TLB2() override { return tlb2; }
  void setCaption(const QString& text) override { window.setWindowTitle(text); }
  void setFontName(const QString& name) override { SetFamily(&window, name); }
  void clearIcon() override { window.setWindowIcon(QIcon()); }
  int width() const override { return PixelsToTwips(window.width(), &window); }
  int height() const override { return PixelsToTwips(window.height(), &window); }
  void placeFrameSep(int, int, int, int height) override {
    // The layout puts the line under the toolbars, from edge to edge; the
    // console decides how thick it is.
    separator->setFixedHeight(std::max(1, TwipsToPixels(height, separator)));
  }
  QVariant windowValue() const override { return QVariant::fromValue<QObject*>(&window); }
  void close() override { window.reject(); }

  ConsoleWindow& window;
  QMenuBar* menuBar;
  QAction* clear;
  QToolBar* tlbBar;
  QToolBar* tlb2Bar;
  QFrame* separator;
  QWidget* headerStrip;
  QLabel* headerLabel;
  QTreeWidget* tree;
  ListAdapter list;
  LabelAdapter label;
  ToolbarAdapter tlb;
  ToolbarAdapter tlb2;
  std::function<void()> help;
  std::function<int()> writes;
  std::function<void(const QString&)> tell;
  std::function<QString()> accountStart;                      // "YYYY-M[M]"; may be null
  std::function<QString(const QString& period)> periodBegin;  // its first day; may be null
};

namespace {

QToolBar* MakeToolbar(QWidget* parent) {
  auto* bar = new QToolBar(parent);
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(24, 24));
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->setVisible(false);  // until it has a button to show
  return bar;
}

}  // namespace

ConsoleWindow::Parts::Parts(ConsoleWindow& w, const ConsoleEvents& events)
    : window(w),
      menuBar(new QMenuBar(&w)),
      clear(nullptr),
      tlbBar(MakeToolbar(&w)),
      tlb2Bar(MakeToolbar(&w)),
      separator(new QFrame(&w)),
      headerStrip(new QWidget(&w)),
      headerLabel(new QLabel(headerStrip)),
      tree(new QTreeWidget(&w)),
      list(tree, &w),
      label(headerLabel, &w),
      tlb(tlbBar, &w,
          [&events](const QString& key) {
            if (events.tlbButtonClick) events.tlbButtonClick(key);
          }),
      tlb2(tlb2Bar, &w, [&events](const QString& key) {
        if (events.tlb2ButtonClick) events.tlb2ButtonClick(key);
      }) {}

namespace {

// The console's routines, called only while the console shows `view`: a
// window the console has let go of raises nothing.
ConsoleEvents FormEvents(console::FrmSysStart& form, ConsoleWindow& window) {
  const auto shown = [&form, &window] { return form.view() == &window.view(); };
  ConsoleEvents e;
  e.tlbButtonClick = [&form, shown](const QString& key) {
    if (shown()) form.Tlb_ButtonClick(key);
  };
  e.tlb2ButtonClick = [&form, shown](const QString& key) {
    if (shown()) form.TLB2_ButtonClick(key);
  };
  e.itemCheck = [&form, shown](int row) {
    if (shown()) form.lvw_ItemCheck(row);
  };
  e.dblClick = [&form, shown] {
    if (shown()) form.lvw_DblClick();
  };
  e.clearClick = [&form, shown] {
    if (shown()) form.mnuClear_Click();
  };
  e.resize = [&form, shown] {
    if (shown()) form.Form_Resize();
  };
  return e;
}

}  // namespace

ConsoleWindow::ConsoleWindow(console::FrmSysStart& form, QWidget* parent)
    : ConsoleWindow(ConsoleEvents{}, parent) {
  events_ = FormEvents(form, *this);
  parts_->accountStart = [&form] { return form.mAcc_StartTime; };
  parts_->periodBegin = [&form](const QString& period) {
    QString begin, end;
    form.queries().GetMonthPeriod(period, begin, end);
    return begin;
  };
}

ConsoleWindow::ConsoleWindow(ConsoleEvents events, QWidget* parent)
    : QDialog(parent), events_(std::move(events)), parts_(std::make_unique<Parts>(*this, events_)) {
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setSizeGripEnabled(true);
  Parts& p = *parts_;

  // The menu "复位" with its one item "清除".
  QMenu* reset = p.menuBar->addMenu(HostText("Menu_Reset"));
  p.clear = reset->addAction(HostText("Menu_Clear"));
  connect(p.clear, &QAction::triggered, this, [this] {
    if (events_.clearClick) events_.clearClick();
  });

  p.separator->setFrameShape(QFrame::HLine);
  p.separator->setFrameShadow(QFrame::Sunken);

  p.headerLabel->move(TwipsToPixels(120, p.headerLabel), 6);
  p.headerStrip->setFixedHeight(p.headerLabel->sizeHint().height() + 12);

  p.tree->setRootIsDecorated(false);
  p.tree->setUniformRowHeights(true);
  p.tree->setAllColumnsShowFocus(true);
  p.tree->setSelectionMode(QAbstractItemView::SingleSelection);
  p.tree->setHeaderLabels(
      {QString()});  // one column without a caption until the console adds its own
  // The columns fill the list: the last one (the starter's name, as long as
  // the user's) takes what the others leave.
  p.tree->header()->setStretchLastSection(true);
  p.tree->header()->setSectionsMovable(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(p.menuBar);
  layout->addWidget(p.tlbBar);
  layout->addWidget(p.tlb2Bar);
  layout->addWidget(p.separator);
  layout->addWidget(p.headerStrip);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(kMargin, 0, kMargin, kMargin);
  body->addWidget(p.tree);
  layout->addLayout(body, 1);
  resize(kInitialWidth, kInitialHeight);
  layout->activate();

  // The user's check marks and double-clicks, handed on once the click has
  // been handled; a row that went away in between is not acted on.
  connect(p.tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    Parts& q = *parts_;
    if (q.list.quiet() || column != 0 || !q.list.takeUserMark(item)) return;
    const int row = q.tree->indexOfTopLevelItem(item);
    const QString key = q.list.rowKey(row);
    const bool now = item->checkState(0) == Qt::Checked;
    QStringList before = RowState(item, !now);
    QMetaObject::invokeMethod(
        this,
        [this, row, key, before = std::move(before)] {
          if (parts_->list.rowKey(row) != key || !events_.itemCheck) return;
          const int written = parts_->writes ? parts_->writes() : 0;
          events_.itemCheck(row);
          noteChangedMeanwhile(key, before, written);
        },
        Qt::QueuedConnection);
  });
  connect(p.tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
    const int row = parts_->tree->indexOfTopLevelItem(item);
    const QString key = parts_->list.rowKey(row);
    QMetaObject::invokeMethod(
        this,
        [this, row, key] {
          if (parts_->list.rowKey(row) == key && events_.dblClick) events_.dblClick();
        },
        Qt::QueuedConnection);
  });

  // Space ticks or unticks the current row whichever of its cells has the
  // focus: only the first cell holds a check box, and the list would toggle
  // nothing from another one.
  p.tree->installEventFilter(this);

  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, [this] {
    if (parts_->help) parts_->help();
  });
}

ConsoleWindow::~ConsoleWindow() = default;

console::IConsoleView& ConsoleWindow::view() { return *parts_; }

void ConsoleWindow::setHelpHandler(std::function<void()> handler) {
  parts_->help = std::move(handler);
}

void ConsoleWindow::setChangeWatch(std::function<int()> writes,
                                   std::function<void(const QString&)> tell) {
  parts_->writes = std::move(writes);
  parts_->tell = std::move(tell);
}

// After the console handled a tick: nothing written, yet the row shows a
// start other than the one the user clicked on. Every refusal of the
// console's own (a declined question, a grey row, a held lock) puts the row
// back as it was, so only a change from elsewhere leaves it different.
void ConsoleWindow::noteChangedMeanwhile(const QString& key, const QStringList& before,
                                         int written) {
  Parts& p = *parts_;
  if (!p.writes || !p.tell || p.writes() != written) return;
  const int row = RowOfKey(p.list, key);
  const QTreeWidgetItem* item = p.list.at(row);
  if (item == nullptr || RowState(item, p.list.checked(row)) == before) return;
  const QString now = p.list.checked(row) ? HostText("Tick_Now_Started", {p.list.subItem(row, 2)})
                                          : HostText("Tick_Now_Not_Started");
  p.tell(HostText("Tick_Changed_Meanwhile", {p.list.rowText(row), p.list.subItem(row, 1), now}));
}

QDate ConsoleWindow::suggestedPickDate() const {
  const Parts& p = *parts_;
  QString period = p.list.subItem(p.list.selectedRow(), 2);
  if (period.isEmpty() && p.accountStart) period = p.accountStart();
  if (period.isEmpty()) return {};
  if (p.periodBegin) {
    const QDate begin =
        QDate::fromString(p.periodBegin(period).left(10), QStringLiteral("yyyy-MM-dd"));
    if (begin.isValid()) return begin;
  }
  // Without the account set's calendar: the first of the period's month.
  const QStringList parts = period.split(QLatin1Char('-'));
  return parts.size() == 2 ? QDate(parts[0].toInt(), parts[1].toInt(), 1) : QDate();
}

QTreeWidget* ConsoleWindow::list() const { return parts_->tree; }
QToolBar* ConsoleWindow::toolbar() const { return parts_->tlbBar; }
QToolBar* ConsoleWindow::toolbar2() const { return parts_->tlb2Bar; }
QLabel* ConsoleWindow::header() const { return parts_->headerLabel; }
QFrame* ConsoleWindow::separator() const { return parts_->separator; }
QMenuBar* ConsoleWindow::menu() const { return parts_->menuBar; }
QAction* ConsoleWindow::clearAction() const { return parts_->clear; }
QAction* ConsoleWindow::toolbarAction(const QString& key) const { return parts_->tlb.action(key); }

bool ConsoleWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != parts_->tree || event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier) return false;
  QTreeWidgetItem* item = parts_->tree->currentItem();
  if (item == nullptr || !(item->flags() & Qt::ItemIsUserCheckable) ||
      !(item->flags() & Qt::ItemIsEnabled))
    return false;
  const bool on = item->checkState(0) == Qt::Checked;
  item->setCheckState(0, on ? Qt::Unchecked : Qt::Checked);  // raises itemChanged
  return true;
}

void ConsoleWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  parts_->label.keepAnchored();
  if (events_.resize) events_.resize();
}

}  // namespace modora::ui
