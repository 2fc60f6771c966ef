// FrmSysStart::getP, the older build's reading of a period's first day.
#include <modora/ado/Error.h>
#include <modora/console/FrmSysStart.h>
#include <modora/entry/Shared.h>
#include <modora/text/DateText.h>
#include <modora/text/SqlText.h>

#include <QRegularExpression>

#include "console/Db.h"

namespace modora::console {

using namespace Qt::Literals::StringLiterals;

QString FrmSysStart::getP(const QString& dSysdate) {
  // Year and month go into the statement unquoted: anything but "YYYY-M" or
  // "YYYY-MM" is no period and sends nothing.
  const QRegularExpression yearMonth(
      QRegularExpression::anchoredPattern(u"([0-9]{4})-([0-9]{1,2})"_s));
  const QRegularExpressionMatch m = yearMonth.match(dSysdate);
  if (!m.hasMatch()) return {};
  try {
    const QString sql = u"Select dBegin  from klsystem..UA_period where cAcc_Id='"_s +
                        text::SqlEscape(mAcc_id) + u"' and iYear="_s + m.captured(1) +
                        u" and iID="_s + m.captured(2);
    auto rs = db::Open(sql);
    if (!rs || rs->recordCount() <= 0) return {};
    rs->moveFirst();
    return text::FormatPeriod(entry::Null2Str(rs->field(0)));
  } catch (const ado::Error&) {
    return {};
  }
}

}  // namespace modora::console
