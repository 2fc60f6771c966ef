#include <modora/picker/FrmSelAcc_id.h>

namespace modora::picker {

FrmSelAcc_id::FrmSelAcc_id() = default;
FrmSelAcc_id::~FrmSelAcc_id() = default;

}  // namespace modora::picker
