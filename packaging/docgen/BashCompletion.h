// The bash completion script of modora: command names, each command's
// options, directories after --data, files after --trace, the languages after
// --lang, and after --account / --subsystem the codes the store holds (the
// account databases in the --data folder; `modora list --csv` of the account
// set given on the line).
#pragma once

#include "packaging/docgen/CommandHelp.h"

#include <QString>
#include <vector>

namespace modora::docgen {

QString MakeBashCompletion(const std::vector<CommandHelp>& commands);

}  // namespace modora::docgen
