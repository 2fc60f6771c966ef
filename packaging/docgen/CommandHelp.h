// The help of the modora program as data, read from the commands themselves
// (name(), summary(), addOptions(), helpText()) exactly as `modora COMMAND
// --help` shows it, so that the man pages and the bash completion made from it
// never say anything the program does not.
#pragma once

#include <QString>
#include <vector>

namespace modora::docgen {

struct OptionHelp {
  QString shortName;  // "h", or empty
  QString name;       // "account"
  QString valueName;  // "CODE", or empty for a flag
  QString description;
};

struct CommandHelp {
  QString name;
  QString summary;
  std::vector<OptionHelp> options;  // the common options and the command's own
  QString extra;                    // helpText(): further lines, examples
};

// Every command of `modora --help`, in its order. The user's home folder in
// the texts is written "~", so that the output does not depend on who made it.
std::vector<CommandHelp> ReadCommands();

}  // namespace modora::docgen
