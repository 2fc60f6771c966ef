// The texts the windows show besides those the logic sets: looked up by key
// through the session's resource service, in the host's language.
#pragma once

#include <QString>
#include <QStringList>

namespace modora::ui {

// "Ledra.AA.SysStart." + name.
QString SuiteText(const char* name);
// "Modora.Host." + name.
QString HostText(const char* name);
// "Modora.Host." + name with its {0}, {1}, ... filled from `args`.
QString HostText(const char* name, QStringList args);

}  // namespace modora::ui
