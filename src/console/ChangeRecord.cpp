#include <modora/console/ChangeRecord.h>

#include <modora/console/ConsoleView.h>
#include <modora/entry/Session.h>
#include <modora/text/DateText.h>
#include <modora/text/XmlText.h>

#include "console/Db.h"

namespace modora::console {

using namespace Qt::Literals::StringLiterals;

namespace {

// <name>value</name>, the value escaped.
QString Element(QLatin1StringView name, const QString& value) {
  return u'<' + name + u'>' + text::XmlEscape(value) + u"</"_s + name + u'>';
}

QString Row(const QString& children) {
  return u"<Ua_Account_sub>"_s + children + u"</Ua_Account_sub>"_s;
}

}  // namespace

void ChangeRecord::WriteXML(const IListView& lvw, QString& sXml, int Opt) const {
  const bool start = Opt == 0;
  const int row = lvw.selectedRow();
  const QString period = start && row >= 0 ? lvw.subItem(row, 2) : QString();
  const QString natureDate = start && row >= 0 ? lvw.subItem(row, 3) : QString();
  // The older build records only the start period in the "9999" row.
  const bool older = db::Older();

  QString started = Element("cAcc_Id"_L1, s_.mAcc_id) + Element("iYear"_L1, u"9999"_s) +
                    Element("cSub_Id"_L1, s_.m_SysID) + Element("dSubSysUsed"_L1, period);
  if (!start) {
    started += Element("dSubOriDate"_L1, {}) + Element("cUser_Id"_L1, {});
  } else if (!older) {
    started += Element("dSubOriDate"_L1, natureDate) +
               Element("cUser_Id"_L1, entry::CurrentSession().gUserId);
  }
  sXml = Row(started);

  // The start year's row, which holds the last month before the start. Its
  // code is compared as written: only "PU" itself has no such row. A period
  // that is no date leaves year and month empty.
  if (start && s_.m_SysID != "PU"_L1) {
    const int year = text::YearOf(period);
    const QString yearText = year > 0 ? QString::number(year) : QString();
    const QString modiPeri = year > 0 ? QString::number(text::MonthOf(period) - 1) : QString();
    sXml += Row(Element("cAcc_Id"_L1, s_.mAcc_id) + Element("iYear"_L1, yearText) +
                Element("cSub_Id"_L1, s_.m_SysID) + Element("iModiPeri"_L1, modiPeri));
  }
}

}  // namespace modora::console
