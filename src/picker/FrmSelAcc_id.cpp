// The account-set picker: its load, the grid's filling, the row selection and
// the two buttons.
//
// Every routine that touches a control does nothing while no view is attached.
// No exception leaves an event routine.
#include <modora/picker/FrmSelAcc_id.h>

#include <modora/ado/Error.h>
#include <modora/console/FrmSysStart.h>
#include <modora/entry/MessageCatalogue.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>
#include <modora/entry/WindowHost.h>
#include <modora/host/DbKit.h>
#include <modora/picker/PickerView.h>

namespace modora::picker {

using entry::CurrentSession;

namespace {

const QString kFontName = QStringLiteral("Tahoma");
// The older build's caption of its fourth column, the account set's year.
const QString kOlderYearCaption = QStringLiteral("创建年");
// Columns: running number, code, name (and, in the older build, year).
constexpr int kCodeColumn = 1;
constexpr int kYearColumn = 3;
// Rows after which the grid is repainted while it fills.
constexpr int kRepaintEvery = 200;

QString Key(const char* name) { return entry::kSuiteKeyPrefix + QString::fromLatin1(name); }

bool Older() { return CurrentSession().build == entry::Build::Older; }

// One step of a routine under "resume next": a failing step is skipped.
template <class Step>
void ResumeNext(Step&& step) {
  try {
    step();
  } catch (...) {
  }
}

void SetBusyCursor(bool busy) {
  if (host::IPlatform* platform = CurrentSession().platform)
    ResumeNext([&] { platform->SetBusyCursor(busy); });
}

void DoEvents() {
  if (host::IPlatform* platform = CurrentSession().platform)
    ResumeNext([&] { platform->DoEvents(); });
}

// While the grid fills, the cursor is busy and painting may be off. Whatever
// ends the filling, the grid paints again and the cursor is the default one:
// a fault half-way must not leave a frozen grid under an hourglass.
class FillingScope {
 public:
  explicit FillingScope(IGridView& grid) : grid_(grid) { SetBusyCursor(true); }
  ~FillingScope() {
    ResumeNext([&] {
      if (!grid_.redraw()) grid_.setRedraw(true);
    });
    SetBusyCursor(false);
  }
  FillingScope(const FillingScope&) = delete;
  FillingScope& operator=(const FillingScope&) = delete;

 private:
  IGridView& grid_;
};

}  // namespace

FrmSelAcc_id::FrmSelAcc_id() = default;
FrmSelAcc_id::~FrmSelAcc_id() = default;

void FrmSelAcc_id::Form_Load() {
  if (view_ == nullptr) return;
  ResumeNext([] { entry::InitColumnDefs(); });
  ResumeNext([&] { view_->setIcon(kIconResource); });
  ResumeNext([&] { view_->setCaption(entry::GetResString(Key("Select_Account"))); });
  ResumeNext([&] { view_->setSubmitCaption(entry::GetResString(Key("Confirm"))); });
  ResumeNext([&] { view_->setCancelCaption(entry::GetResString(Key("Cancel"))); });
  ResumeNext([&] { view_->setFontName(kFontName); });
  ResumeNext([&] { DataRefresh(); });
}

void FrmSelAcc_id::Form_Unload() {
  entry::Session& s = CurrentSession();
  ResumeNext([&] {
    if (s.gPub) s.gPub->FrmUnLoad();
  });
}

void FrmSelAcc_id::DataRefresh() {
  if (view_ == nullptr) return;
  try {
    LoadHead();
    std::optional<ado::Recordset> rs = QueryAccounts();
    if (rs) FillGrid(*rs);
  } catch (...) {
    // A query that fails leaves the header row alone.
  }
}

void FrmSelAcc_id::LoadHead() {
  if (view_ == nullptr) return;
  const entry::Session& s = CurrentSession();
  IGridView& grid = view_->Grid();
  grid.setTextMatrix(0, 0, entry::GetResString(Key("Sequence_Number")));
  grid.setCols(Older() ? 4 : 3);
  grid.setTextMatrix(0, 1, s.gAccCaptions.value(0));
  grid.setTextMatrix(0, 2, s.gAccCaptions.value(1));
  if (Older()) grid.setTextMatrix(0, kYearColumn, kOlderYearCaption);
}

std::optional<ado::Recordset> FrmSelAcc_id::QueryAccounts() {
  entry::Session& s = CurrentSession();
  QStringList fields{s.gAccFields.value(0), s.gAccFields.value(1)};
  if (Older()) fields << s.gAccFields.value(2);
  QString sql = QStringLiteral("select ") + fields.join(QLatin1Char(',')) +
                QStringLiteral(" from klsystem..UA_Account ");

  if (!Older()) {
    if (!s.gSrvCommon) return std::nullopt;
    return s.gSrvCommon->OpenX(sql);
  }
  // The older build reads through the database kit on the system connection.
  if (s.factory == nullptr) return std::nullopt;
  const std::shared_ptr<host::IDbKit> kit = s.factory->create<host::IDbKit>(host::progid::kDbKit);
  if (!kit) return std::nullopt;
  std::optional<ado::Recordset> rs;
  try {
    kit->Open(s.gSysConnStr);
    rs = kit->OpenRecordset(sql);
  } catch (...) {
    rs.reset();
  }
  ResumeNext([&] { kit->Close(); });
  return rs;
}

void FrmSelAcc_id::FillGrid(ado::Recordset& rs) {
  if (view_ == nullptr) return;
  IGridView& grid = view_->Grid();
  const FillingScope filling(grid);

  grid.setFillStyle(IGridView::FillStyle::Repeat);
  grid.setRedraw(false);
  const int n = std::max(rs.recordCount(), 0);
  grid.setRows(n + 1);
  grid.setRedraw(true);
  if (n == 0) return;  // the header row only

  grid.setRedraw(false);
  grid.setFixedRows(1);
  for (int i = 1; i <= n; ++i) grid.setTextMatrix(i, 0, QString::number(i));

  // Every field of the row set shows, field k in column k + 1.
  const int fields = rs.fieldCount();
  if (grid.cols() < fields + 1) grid.setCols(fields + 1);
  rs.moveFirst();
  for (int i = 1; i <= n && !rs.eof(); ++i) {
    for (int k = 1; k <= fields; ++k) grid.setTextMatrix(i, k, entry::Null2Str(rs.field(k - 1)));
    rs.moveNext();
    if (i % kRepaintEvery == 0) {
      grid.setRedraw(true);
      DoEvents();
      grid.setRedraw(false);
    }
  }

  grid.setCol(1);
  grid.setRow(1);
  Grid_RowColChange();
  grid.setRedraw(true);
}

void FrmSelAcc_id::Grid_RowColChange() {
  if (view_ == nullptr) return;
  ResumeNext([&] {
    IGridView& grid = view_->Grid();
    grid.setCol(0);
    grid.setColSel(grid.cols() - 1);
    grid.setRowSel(grid.row());
    grid.setBackColorSel(kSelectionColor);
  });
}

void FrmSelAcc_id::CmdSubmit_Click() {
  if (view_ == nullptr) return;
  entry::Session& s = CurrentSession();
  bool hidden = false;
  try {
    IGridView& grid = view_->Grid();
    if (grid.rows() <= 1) {
      entry::ShowMsg(entry::GetResString(Key("No_Account_Info")));
      return;
    }
    const int row = grid.row();
    if (row <= 0 || row >= grid.rows()) return;

    console::FrmSysStart& console = s.console();
    const QString code = grid.textMatrix(row, kCodeColumn);
    console.mAcc_id = code;
    if (Older()) {
      const QString connText = entry::GetAccConnStr(code, grid.textMatrix(row, kYearColumn));
      console.mcCnnString = connText;
      s.gAccConnStr = connText;
    }
    view_->hide();
    hidden = true;
    if (s.windows != nullptr) s.windows->ShowConsole(console);
  } catch (...) {
  }
  // Once hidden for the console, the picker ends when the console has closed,
  // also when the console could not be shown: a hidden picker must not stay up.
  if (hidden && view_ != nullptr) ResumeNext([&] { view_->close(); });
}

void FrmSelAcc_id::CmdCancel_Click() {
  if (view_ != nullptr) ResumeNext([&] { view_->close(); });
}

void FrmSelAcc_id::Grid_DblClick() {
  if (view_ == nullptr) return;
  const IGridView& grid = view_->Grid();
  const int row = grid.row();
  if (row >= 1 && row < grid.rows()) CmdSubmit_Click();
}

}  // namespace modora::picker
