// The texts the windows show besides those the logic sets: looked up by key
// through the session's resource service, in the host's language.
#pragma once

#include <QString>

namespace modora::ui {

// "Ledra.AA.SysStart." + name.
QString SuiteText(const char* name);
// "Modora.Host." + name.
QString HostText(const char* name);

}  // namespace modora::ui
