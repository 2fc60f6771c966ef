// The windows' icons, drawn here in one flat style so that they match on every
// desktop: the toolbar images by their key ("SaveRs", "Refresh", "Help",
// "Exit", "pNew", "First", "Previous", "Next", "Last", "NodeP", "NodeL") and
// the component's window icon (resource 101).
#pragma once

#include <QIcon>
#include <QString>

namespace modora::ui {

// The image of a toolbar key; a null icon for a key without one.
QIcon ToolbarIcon(const QString& key);
// The component's icon resource `resource`; a null icon for an unknown one.
QIcon ComponentIcon(int resource);

}  // namespace modora::ui
