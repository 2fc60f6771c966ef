#include <modora/console/FrmSysStart.h>

namespace modora::console {

FrmSysStart::FrmSysStart() = default;
FrmSysStart::~FrmSysStart() = default;

}  // namespace modora::console
