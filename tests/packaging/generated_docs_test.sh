#!/usr/bin/env bash
# The man pages and bash completion made at build time say what the program
# says: a page for every command of `modora --help` naming every option of
# `modora COMMAND --help`, and completion of commands, options, languages,
# account sets and subsystem codes (read from a demo store).
#   generated_docs_test.sh MODORA MAN_DIR COMPLETION
set -euo pipefail
modora=$1 man=$2 completion=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0 failed=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then passed=$((passed + 1)); else
    echo "FAILED: $1"; echo "  expected: $2"; echo "  actual:   $3"; failed=$((failed + 1)); fi
}

commands=$("$modora" --help | sed -n 's/^  \([a-z-]*\) .*/\1/p')
roff() { sed 's/-/\\-/g' <<<"$1"; }  # a name as the pages write it
for c in $commands; do
  page=$(zcat "$man/modora-$c.1.gz")
  for o in $("$modora" "$c" --help | sed -n 's/^  \(-[a-z], \)\{0,1\}\(--[a-z-]*\).*/\2/p'); do
    grep -qF "\\fB\\-\\-$(roff "${o#--}")\\fR" <<<"$page" || check "modora-$c(1) names $o" present missing
  done
  zcat "$man/modora.1.gz" | grep -qF "modora\\-$(roff "$c")\\fR(1)" || check "modora(1) names $c" present missing
done
check "a page per command" "$(wc -w <<<"$commands")" "$(ls "$man" | grep -c '^modora-')"

"$modora" init-demo --data "$scratch/data" >/dev/null
complete_line() {  # the completions of a line whose last word is being typed
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _modora; echo "${COMPREPLY[*]}"' \
    _ "$completion" "$@"
}
check "commands" "history" "$(complete_line "$modora" hist)"
check "options of a command" "--since" "$(complete_line "$modora" history --si)"
check "options of the default command" "--admin --account" "$(complete_line "$modora" --a)"
check "languages" "zh_CN en" "$(complete_line "$modora" list --lang '')"
check "account sets of the store" "001 002 003" "$(complete_line "$modora" list --data "$scratch/data" --account '')"
check "subsystems of the account set" "AR AP AS" \
  "$(complete_line "$modora" start --data "$scratch/data" --account 001 --subsystem A)"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
