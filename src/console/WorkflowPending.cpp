// Stand-ins for the start, cancel and re-date workflow until it is written:
// each does nothing, so that the console links and its list can be used.
#include <modora/console/Workflow.h>

namespace modora::console {

void Workflow::lvw_ItemCheck(int) {}
void Workflow::lvw_DblClick() {}
void Workflow::CancelStart(const QString&, bool& ok) { ok = false; }
void Workflow::GetLaterYearsResetSql(const QString&, QString&) {}
void Workflow::PickDate(int) {}
void Workflow::SaveRs() {}

}  // namespace modora::console
