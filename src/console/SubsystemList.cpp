// The console's list. Each row is one subsystem: its start row (start period,
// natural date, starter) is read with GetSubStartInfo, and a started subsystem
// is asked HadSysData to decide its colour. A row that cannot be shown stops
// the listing there (the rows before it stay).
//
// The older build lists the general ledger, fixed assets, payroll and
// inventory accounting on their own rows and the five supply-chain subsystems
// as the one combined row "GX".
#include <modora/console/SubsystemList.h>

#include <modora/ado/Error.h>
#include <modora/console/CalendarQueries.h>
#include <modora/console/ConsoleView.h>
#include <modora/console/StartRules.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>
#include <modora/text/DateText.h>
#include <modora/text/SqlText.h>

#include <array>

#include "console/Db.h"
#include "console/Messages.h"

namespace modora::console {

using entry::CurrentSession;
using entry::Null2Str;
using text::SqlEscape;

namespace {

// The list has five columns: code (0), name (1), start period (2), natural date (3) and the
// starter's name (4). SetRowColor and ClearSelected address them by these indices.
constexpr int kColumnCount = 5;
constexpr int kColumnWidth = 1440;
// The header label sits this far from the view's right edge. If that would put it left of zero, it
// goes to the fixed offset instead: a view 3000 wide with a label 2800 wide gives 3000-2800-400 =
// -200, so left becomes 120.
constexpr int kHeaderRightMargin = 400;
constexpr int kHeaderFallbackLeft = 120;

// Older build: the codes listed on rows of their own, and the combined
// supply-chain row with the subsystems it stands for.
constexpr std::array<const char*, 4> kOwnRows = {"GL", "FA", "WA", "IA"};
// The GX row is ticked only when all five of these are started, and its start period is ST's.
constexpr std::array<const char*, 5> kGroupMembers = {"PU", "SA", "ST", "AR", "AP"};
const QString kGroupCode = QStringLiteral("GX");
const QString kGroupName = QStringLiteral("购销存管理");
const QString kGroupStockCode = QStringLiteral("ST");

// Row keys are the code with 'k' appended, e.g. "GL" becomes "GLk".
QString RowKey(const QString& code) { return code + QLatin1Char('k'); }

// The code is upper-cased before comparing, so "gl" also gets a row of its own.
bool HasOwnRow(const QString& code) {
  const QString upper = code.toUpper();
  for (const char* c : kOwnRows)
    if (upper == QLatin1String(c)) return true;
  return false;
}

// The error trap of the listing: a lost connection is reported, any other
// fault ends the listing silently.
template <class Fill>
void Trapped(Fill&& fill) {
  try {
    fill();
  } catch (const ado::Error& e) {
    // Only a lost connection shows a message. In both cases the rows added before the fault stay
    // in the list.
    if (e.number() == ado::Error::kConnectionFailure)
      msg::Show(msg::Key("NetError_ConnectionFail"));
  } catch (...) {
  }
}

QString SubField(int i) { return CurrentSession().gSubFields.value(i); }
QString AccField(int i) { return CurrentSession().gAccFields.value(i); }

}  // namespace

// Reads the account's name, start year, start month and version. It stores the version and
// "year-month" start in the console state and shows them in the header label. DataRefresh's
// newer-build query filters on the version read here. Returns false on no recordset, on an empty
// result (after a message) or on any exception.
bool SubsystemList::iniAcc_id(IConsoleView& view) {
  try {
    const QString sql = QStringLiteral("select top 1 ") + AccField(1) + QStringLiteral(",") +
                        AccField(2) + QStringLiteral(",") + AccField(3) + QStringLiteral(",") +
                        AccField(4) + QStringLiteral(" from klsystem..UA_Account where cAcc_Id='") +
                        SqlEscape(s_.mAcc_id) + QStringLiteral("'");
    auto rs = db::Open(sql);
    if (!rs) return false;
    if (rs->recordCount() <= 0) {
      msg::Show(msg::Key("Not_Get_Account_Start_Info"));
      return false;
    }
    rs->moveFirst();
    const QString name = Null2Str(rs->field(0));
    const QString year = Null2Str(rs->field(1));
    const QString month = Null2Str(rs->field(2));
    s_.mAcc_Version = Null2Str(rs->field(3));
    s_.mAcc_StartTime = year + QLatin1Char('-') + month;

    ILabel& lbl = view.lbl();
    const QString header = msg::Format(msg::Key("Starting_Account_YearMonth(Param3)"),
                                       QStringList{s_.mAcc_id, name, year, month});
    lbl.setCaption(header);
    lbl.setToolTip(header);
    int left = view.width() - lbl.width() - kHeaderRightMargin;
    if (left < 0) left = kHeaderFallbackLeft;
    lbl.setLeft(left);
    return true;
  } catch (...) {
    return false;
  }
}

void SubsystemList::InitListHead(IListView& oListView) {
  // Columns are added only when the list has none. Every call then trims the last column: 350 or
  // less becomes 200, else it loses 150. So 1440 becomes 1290 and then 1140 on the next call, and
  // repeated calls keep narrowing it down to 200.
  if (oListView.columnCount() == 0) {
    const QStringList& captions = CurrentSession().gSubCaptions;
    for (int i = 0; i < kColumnCount; ++i)
      oListView.addColumn(QStringLiteral("Key") + QString::number(i), captions.value(i),
                          kColumnWidth);
  }
  const int last = oListView.columnCount() - 1;
  const int width = oListView.columnWidth(last);
  oListView.setColumnWidth(last, width <= 350 ? 200 : width - 150);
}

void SubsystemList::DataRefresh(IListView& oListView) {
  try {
    oListView.clear();
    QString sql;
    // The older build lists every subsystem by code. The newer one takes only ntype 64 rows whose
    // cEntType contains the account version or is null, in iorder order.
    if (db::Older()) {
      sql = QStringLiteral("Select  ") + SubField(0) + QStringLiteral(",") + SubField(1) +
            QStringLiteral(" from klsystem..UA_SubSys ORDER BY cSub_ID asc");
    } else {
      sql = QStringLiteral("Select  ") + SubField(0) + QStringLiteral(",") + SubField(1) +
            QStringLiteral(" from klsystem..UA_SubSys where  ntype=64 ") +
            QStringLiteral(" and (CHARINDEX('") + SqlEscape(s_.mAcc_Version) +
            QStringLiteral("',cEntType )>0 or cEntType is null)") +
            QStringLiteral(" ORDER BY iorder asc");
    }
    auto rs = db::Open(sql);
    if (!rs) return;
    FillList(*rs, oListView);
  } catch (...) {
  }
}

void SubsystemList::FillList(ado::Recordset& rs, IListView& oListView) {
  Trapped([&] {
    // Even with no rows, the older build still adds the combined GX row.
    if (rs.recordCount() <= 0) {
      if (db::Older()) AddGroupRow(oListView);
      return;
    }
    const bool older = db::Older();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
      const QString code = Null2Str(rs.field(SubField(0)));
      // In the older build, codes outside kOwnRows get no row here; the supply-chain codes appear
      // only through the GX row added after the loop.
      if (older && !HasOwnRow(code)) continue;
      const int row = oListView.addRow(RowKey(code), code);
      oListView.setSubItem(row, 1, Null2Str(rs.field(SubField(1))));
      // A row whose state cannot be read ends the listing, and in the older build the GX row is
      // then not added either.
      if (!ShowRowState(oListView, row, code)) return;
    }
    if (older) AddGroupRow(oListView);
  });
}

void SubsystemList::RefreshListState(IListView& oListView) {
  Trapped([&] {
    for (int row = 0; row < oListView.rowCount(); ++row) {
      const QString code = oListView.rowText(row);
      // In the older build, the GX row's state is rebuilt from its five members rather than read
      // as a code of its own.
      const bool shown = db::Older() && code == kGroupCode ? ShowGroupState(oListView, row)
                                                           : ShowRowState(oListView, row, code);
      if (!shown) return;
    }
  });
}

void SubsystemList::SetRowColor(IListView& oListView, int row, int color) {
  for (int column = 0; column <= 4; ++column) oListView.setForeColor(row, column, color);
}

void SubsystemList::ClearSelected(IListView& oListView) {
  const int row = oListView.selectedRow();
  if (row < 0) return;
  // Grey marks a started subsystem that already has data (HadSysData returned 1). Only columns 2
  // to 4 are blanked; the checkbox and colour stay.
  if (oListView.foreColor(row) == kColorGrey) {
    msg::Show(msg::Key("System_Started_and_Cannot_Clear"));
    return;
  }
  for (int column = 2; column <= 4; ++column) oListView.setSubItem(row, column, QString());
}

bool SubsystemList::ShowRowState(IListView& oListView, int row, const QString& code) {
  QString startDate, starter, natureDate;
  int errorCode = 0;
  const bool started = q_.GetSubStartInfo(code, startDate, starter, natureDate, errorCode);
  // Not started with a nonzero error code means the start row could not be read. The row is left
  // untouched and the caller stops.
  if (!started && errorCode != 0) return false;
  oListView.setChecked(row, started);
  oListView.setSubItem(row, 2, text::FormatPeriod(startDate));
  oListView.setSubItem(row, 3, text::FormatDate(natureDate));
  oListView.setSubItem(row, 4,
                       q_.GetCodeValue(QStringLiteral("cUser_Id"), QStringLiteral("cUser_Name"),
                                       starter, QStringLiteral("UA_User")));
  if (!started) {
    SetRowColor(oListView, row, kColorBlack);
    return true;
  }
  std::optional<MissingRight> missing;
  // 0 (no data) keeps the row black and 1 turns it grey. Any other result (-1) shows the missing
  // right, or the generic message, and stops the listing.
  switch (rules_.HadSysData(code, &missing)) {
    case 0:
      SetRowColor(oListView, row, kColorBlack);
      return true;
    case 1:
      SetRowColor(oListView, row, kColorGrey);
      return true;
    default:
      if (missing)
        msg::ShowMissingRight(*missing);
      else
        msg::Show(msg::Key("Judge_Inputed_Data"));
      return false;
  }
}

void SubsystemList::AddGroupRow(IListView& oListView) {
  const int row = oListView.addRow(RowKey(kGroupCode), kGroupCode);
  oListView.setSubItem(row, 1, kGroupName);
  ShowGroupState(oListView, row);
}

bool SubsystemList::ShowGroupState(IListView& oListView, int row) {
  QString stockStart;
  bool all = true;
  for (const char* member : kGroupMembers) {
    QString startDate, starter, natureDate;
    int errorCode = 0;
    const QString code = QString::fromLatin1(member);
    // The loop stops at the first member not started, so the ST start period is used only when
    // every member, ST included, was read as started. A read error returns before the row is
    // changed.
    const bool started = q_.GetSubStartInfo(code, startDate, starter, natureDate, errorCode);
    if (!started && errorCode != 0) return false;
    if (!started) {
      all = false;
      break;
    }
    if (code == kGroupStockCode) stockStart = startDate;
  }
  oListView.setChecked(row, all);
  oListView.setSubItem(row, 2, all ? text::FormatPeriod(stockStart) : QString());
  // The combined row is always black: HadSysData is never asked for it.
  SetRowColor(oListView, row, kColorBlack);
  return true;
}

}  // namespace modora::console
