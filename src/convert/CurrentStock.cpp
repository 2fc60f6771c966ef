// The month-end closing loop of the conversion and the rebuild of
// CurrentStock.
#include <modora/ado/Error.h>
#include <modora/convert/UpdateLog.h>
#include <modora/convert/frmExport.h>
#include <modora/host/DbKit.h>
#include <modora/host/Pub.h>

#include "convert/ConvertSql.h"
#include "convert/ConvertTexts.h"
#include "convert/Traps.h"

namespace modora::convert {

// Closes again, one by one, the months inventory accounting had closed from
// its own start month on; each month's closing becomes the next one's opening.
void frmExport::closeMonths() {
  for (qint16 m = static_cast<qint16>(run_.inventoryStartMonth); m <= run_.lastMonthToClose; ++m) {
    WriteUpdateLog(texts::LogMonthBegin(m));
    QString acc = run_.accId;
    qint16 year = run_.year;
    qint16 month = m;
    if (!WriteSTTotalAccountEveryMonth(acc, year, month)) throw MonthFailed{};
    WriteUpdateLog(texts::LogMonthDone(m));
    progress(48.0 + m * 50.0 / (run_.startMonth + 1));
  }
}

// Current stock = the opening of the inventory start month + every receipt −
// every issue of a non-opening document, per warehouse, item and free
// attributes, an empty free attribute counting as null.
qint16 frmExport::checkCurrentStock() {
  host::IDbKit& kit = connection();
  const sql::WorkTable table = embeddedStore() ? sql::SharedWorkTable() : sql::PrivateWorkTable();
  kit.Execute(sql::DeleteCurrentStock());
  try {
    kit.Execute(sql::DropWorkTable(table));  // left by an earlier failed run, if any
  } catch (...) {
  }
  try {
    kit.Execute(sql::OpeningToWorkTable(table, run_.inventoryStartMonth));
    kit.Execute(sql::DocumentsToWorkTable(table));
    kit.Execute(sql::WorkTableToCurrentStock(table));
    kit.Execute(sql::DropWorkTableAtEnd(table));
  } catch (const ado::Error& e) {
    ShowBox(e.description(), host::msgbox::kCritical, texts::kTitleNotice);
    return -1;
  } catch (const std::exception& e) {
    ShowBox(QString::fromUtf8(e.what()), host::msgbox::kCritical, texts::kTitleNotice);
    return -1;
  }
  return 0;
}

}  // namespace modora::convert
