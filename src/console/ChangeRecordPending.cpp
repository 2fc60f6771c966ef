// Stand-in for the change record until it is written: WriteXML leaves the
// record as it was handed in, so that the console links.
#include <modora/console/ChangeRecord.h>

namespace modora::console {

void ChangeRecord::WriteXML(const IListView&, QString&, int) const {}

}  // namespace modora::console
