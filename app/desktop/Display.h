// Whether this process can show a window. Qt ends the program when it cannot
// reach the display it is told to use, so the host asks first.
#pragma once

#include <QString>
#include <optional>

namespace modora::app {

// Why no window can be shown here — no display named, a display that cannot
// be reached or refuses the connection, or a platform that shows nothing
// (offscreen) — or nothing when one can. Asked before the application object
// is made: a display that answers is tried in a child process first.
std::optional<QString> NoDisplayReason();

}  // namespace modora::app
