#include <modora/convert/frmExport.h>

namespace modora::convert {

frmExport::frmExport() = default;
frmExport::~frmExport() = default;

}  // namespace modora::convert
