#include <modora/console/FrmSysStart.h>

#include <modora/console/CalendarQueries.h>
#include <modora/console/CancelRules.h>
#include <modora/console/ChangeRecord.h>
#include <modora/console/StartDateSql.h>
#include <modora/console/StartRules.h>
#include <modora/console/SubsystemList.h>
#include <modora/console/Workflow.h>

namespace modora::console {

FrmSysStart::FrmSysStart()
    : queries_(std::make_unique<CalendarQueries>(*this)),
      rules_(std::make_unique<StartRules>(*this, *queries_)),
      cancelRules_(std::make_unique<CancelRules>(*this, *queries_)),
      startDateSql_(std::make_unique<StartDateSql>(*this, *queries_)),
      changeRecord_(std::make_unique<ChangeRecord>(*this)),
      list_(std::make_unique<SubsystemList>(*this, *queries_, *rules_)),
      workflow_(std::make_unique<Workflow>(*this)) {}

FrmSysStart::~FrmSysStart() = default;

}  // namespace modora::console
