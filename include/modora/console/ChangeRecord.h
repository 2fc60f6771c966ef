// The change record: the rows of the system table Ua_Account_sub a start,
// re-date or cancel writes, described as XML for the database service.
//
// Values are XML-escaped (text::XmlEscape); an ordinary code or date is
// written unchanged.
#pragma once

#include <modora/console/ConsoleState.h>

#include <QString>

namespace modora::console {

class IListView;

class ChangeRecord {
 public:
  explicit ChangeRecord(const ConsoleState& state) : s_(state) {}

  // Opt 0: the start record (the "9999" row from the selected row's sub-items
  // 2 and 3 and gUserId, then — unless m_SysID is exactly "PU" — the start-year
  // row with iModiPeri); any other Opt: the cancel record.
  void WriteXML(const IListView& lvw, QString& sXml, int Opt = 0) const;

 private:
  const ConsoleState& s_;
};

}  // namespace modora::console
