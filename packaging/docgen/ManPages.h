// Man pages in roff: modora(1), the program and its list of commands, and
// modora-NAME(1) for each command, with its options and further help.
#pragma once

#include "packaging/docgen/CommandHelp.h"

#include <QString>
#include <vector>

namespace modora::docgen {

struct ManPage {
  QString fileName;  // "modora-history.1"
  QString text;
};

std::vector<ManPage> MakeManPages(const std::vector<CommandHelp>& commands, const QString& version);

}  // namespace modora::docgen
