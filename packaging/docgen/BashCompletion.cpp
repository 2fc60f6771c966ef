#include "packaging/docgen/BashCompletion.h"

#include "app/cli/Commands.h"

#include <QSet>
#include <QStringList>

namespace modora::docgen {
namespace {

// The part that does not depend on the commands. _modora_commands,
// _modora_options_of and _modora_value_options are generated above it.
const char kFunctions[] = R"BASH(
# The word after option $1 on the line being completed, quotes removed.
_modora_value_of() {
  local i w
  for ((i = 1; i < COMP_CWORD - 1; i++)); do
    if [[ ${COMP_WORDS[i]} == "$1" ]]; then
      w=${COMP_WORDS[i + 1]}
      w=${w#[\"\']}; w=${w%[\"\']}
      printf '%s' "${w/#\~/$HOME}"
      return
    fi
  done
}

# The folder of the embedded store the line names, or the default one.
_modora_data_dir() {
  local d
  d=$(_modora_value_of --data)
  printf '%s' "${d:-${XDG_DATA_HOME:-$HOME/.local/share}/modora}"
}

# Account-set codes: those of the account databases KLDATA_<code>_<year>.db.
_modora_accounts() {
  local f codes=()
  for f in "$(_modora_data_dir)"/[Kk][Ll][Dd][Aa][Tt][Aa]_*_*.db; do
    [[ -e $f ]] || continue
    f=${f##*/}; f=${f#*_}; codes+=("${f%%_*}")
  done
  printf '%s\n' "${codes[@]}" | sort -u
}

# Subsystem codes of the account set named on the line, as `modora list` shows them.
_modora_subsystems() {
  local account args=()
  account=$(_modora_value_of --account)
  [[ -n $account ]] || return 0
  local conn
  conn=$(_modora_value_of --conn)
  if [[ -n $conn ]]; then args+=(--conn "$conn"); else args+=(--data "$(_modora_data_dir)"); fi
  [[ " ${COMP_WORDS[*]} " == *" --older "* ]] && args+=(--older)
  "${COMP_WORDS[0]}" list --account "$account" "${args[@]}" --csv 2>/dev/null | tail -n +2 | cut -d, -f1
}

_modora() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)) && [[ $cur != -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$_modora_commands" -- "$cur")
    return
  fi
  # Without a command word, modora runs its default command.
  local command=$_modora_default_command
  [[ ${COMP_WORDS[1]} != -* ]] && command=${COMP_WORDS[1]}
  case $prev in
    --data) mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
    --trace) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return ;;
    --lang) mapfile -t COMPREPLY < <(compgen -W "zh_CN en" -- "$cur"); return ;;
    --account) mapfile -t COMPREPLY < <(compgen -W "$(_modora_accounts)" -- "$cur"); return ;;
    --subsystem) mapfile -t COMPREPLY < <(compgen -W "$(_modora_subsystems)" -- "$cur"); return ;;
  esac
  [[ " $_modora_value_options " == *" $prev "* ]] && return  # a value nobody can guess
  mapfile -t COMPREPLY < <(compgen -W "$(_modora_options_of "$command")" -- "$cur")
}
complete -F _modora modora
)BASH";

QString OptionWord(const OptionHelp& o) { return QStringLiteral("--") + o.name; }

}  // namespace

QString MakeBashCompletion(const std::vector<CommandHelp>& commands) {
  QStringList names;
  QStringList cases;
  QSet<QString> valueOptions;
  for (const CommandHelp& c : commands) {
    names << c.name;
    QStringList words;
    for (const OptionHelp& o : c.options) {
      words << OptionWord(o);
      if (!o.valueName.isEmpty()) valueOptions.insert(OptionWord(o));
    }
    cases << QStringLiteral("    %1) echo '%2' ;;").arg(c.name, words.join(QLatin1Char(' ')));
  }
  QStringList values = valueOptions.values();
  values.sort();
  QString out = QStringLiteral(
      "# bash completion for modora. Made from the commands' own help by modora_docgen\n"
      "# at build time: do not edit.\n\n");
  out += QStringLiteral("_modora_commands='%1'\n").arg(names.join(QLatin1Char(' ')));
  out += QStringLiteral("_modora_default_command=%1\n").arg(app::DefaultCommandName());
  out += QStringLiteral("_modora_value_options='%1'\n").arg(values.join(QLatin1Char(' ')));
  out += QStringLiteral("_modora_options_of() {\n  case $1 in\n%1\n  esac\n}\n")
             .arg(cases.join(QLatin1Char('\n')));
  out += QLatin1String(kFunctions);
  return out;
}

}  // namespace modora::docgen
