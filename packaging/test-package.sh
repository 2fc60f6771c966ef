#!/usr/bin/env bash
# The Debian package as a user gets it: its files alone, without the build tree.
#   packaging/test-package.sh DEB            extract into a scratch root and test there
#   packaging/test-package.sh DEB --system   also install it with apt-get (as root, in
#                                            CI), test /usr, and remove it again
# Each root is tested the same way: the package's files and dependencies;
# `modora --help`, `init-demo` and `list` from the installed program; the
# SQLite extension; the man pages and bash completion; and the example host
# built with find_package(Modora) against the installed files, starting a
# subsystem on a demo store.
set -euo pipefail
deb=$(realpath "$1")
system=${2:-}
src=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0 failed=0
ok() { echo "ok: $*"; passed=$((passed + 1)); }
fail() { echo "FAILED: $*" >&2; failed=$((failed + 1)); }
expect() {  # expect NAME COMMAND...: the command succeeds
  local name=$1; shift
  if "$@" >"$scratch/out" 2>&1; then ok "$name"; else fail "$name"; sed 's/^/  /' "$scratch/out" >&2; fi
}

# What the package says of itself.
fields=$(dpkg-deb -f "$deb" Package Version Architecture Depends)
grep -q '^Depends:.*libqt6core6' <<<"$fields" && grep -q '^Depends:.*libsqlite3-0' <<<"$fields" &&
  grep -q '^Depends:.*libodbc' <<<"$fields" && grep -q '^Depends:.*libqt6sql6-odbc' <<<"$fields" &&
  ok "dependencies: $(grep '^Depends:' <<<"$fields")" || fail "dependencies: $fields"

# check ROOT LIBDIR: everything from the files under ROOT (/ for an installed package).
check() {
  local root=$1 libdir=$2 name=$3
  local usr=${root%/}/usr
  local env_=(env QT_QPA_PLATFORM=offscreen "HOME=$scratch/home-$name")
  [ "$root" != / ] && env_+=("LD_LIBRARY_PATH=$usr/$libdir")
  local modora=("${env_[@]}" "$usr/bin/modora")
  local data=$scratch/data-$name
  mkdir -p "$scratch/home-$name"

  for f in bin/modora "$libdir/libmodora.so.0" "$libdir/modora_sqlite.so" include/modora/entry/ISysStart.h \
    "$libdir/cmake/Modora/ModoraConfig.cmake" "$libdir/pkgconfig/modora.pc" share/man/man1/modora.1.gz \
    share/man/man1/modora-history.1.gz share/bash-completion/completions/modora \
    share/applications/modora.desktop share/icons/hicolor/scalable/apps/modora.svg share/doc/modora/embedding.md; do
    [ -e "$usr/$f" ] || fail "$name: /usr/$f is missing"
  done
  # Run from the installed files only: no run path into a build tree.
  if readelf -d "$usr/bin/modora" | grep -q '(RPATH)\|(RUNPATH)'; then fail "$name: modora has a run path"; else
    ok "$name: modora has no run path"; fi
  expect "$name: modora --help" "${modora[@]}" --help
  grep -q 'init-demo' "$scratch/out" || fail "$name: --help lists no init-demo"
  expect "$name: modora init-demo" "${modora[@]}" init-demo --data "$data"
  expect "$name: modora list" "${modora[@]}" list --data "$data" --account 001 --lang en
  grep -q 'GL' "$scratch/out" || fail "$name: list shows no GL"
  # Every command has its page, made from its own help.
  for c in $("${modora[@]}" --help | sed -n 's/^  \([a-z-]*\) .*/\1/p'); do
    zcat "$usr/share/man/man1/modora-$c.1.gz" | grep -q '^\.SH OPTIONS' || fail "$name: no man page for $c"
  done
  expect "$name: man page renders" sh -c "zcat '$usr/share/man/man1/modora-history.1.gz' | groff -man -Tutf8 -P-c 2>&1 | grep -q -- '--since'"
  expect "$name: bash completion" bash -c "source '$usr/share/bash-completion/completions/modora'
    COMP_WORDS=(modora history --s); COMP_CWORD=2; _modora; [[ \${COMPREPLY[*]} == '--since' ]]"
  expect "$name: sqlite extension" sh -c "sqlite3 '$data/klsystem.db' '.load $usr/$libdir/modora_sqlite' \
    'select count(*) from UA_Account_sub order by dSubSysUsed' | grep -qx '[0-9]*'"

  # pkg-config gives what a program needs to build and link with libmodora.
  printf '#include <modora/text/SqlText.h>\nint main() { return modora::text::SqlLiteral("a").size() == 3 ? 0 : 1; }\n' \
    >"$scratch/pc.cpp"
  expect "$name: pkg-config modora" sh -c "c++ -std=c++20 -fPIC '$scratch/pc.cpp' -o '$scratch/pc-$name' \
    \$(PKG_CONFIG_PATH='$usr/$libdir/pkgconfig' pkg-config --cflags --libs modora) && \
    $(printf '%q ' "${env_[@]}") '$scratch/pc-$name'"

  # The example host, built against the installed CMake package.
  local build=$scratch/host-$name
  expect "$name: example host configures" "${env_[@]}" cmake -S "$usr/share/doc/modora/examples/minimal-host" \
    -B "$build" -G Ninja -DCMAKE_PREFIX_PATH="$usr"
  expect "$name: example host builds" cmake --build "$build"
  expect "$name: example host starts AR" "${env_[@]}" "$build/minimal-host" "$data" 001 AR 2005-03-01
  grep -q 'started in 001: .*AR' "$scratch/out" || fail "$name: the example host did not start AR"
  expect "$name: modora sees the start" sh -c "$(printf '%q ' "${modora[@]}") list --data '$data' --account 001 --csv | grep -q '^AR,.*,2005-03,2005-03-01,.*,true,'"
}

multiarch=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
dpkg-deb -x "$deb" "$scratch/root"
check "$scratch/root" "$multiarch" scratch

if [ "$system" = --system ]; then
  # Removed again at the end unless it was installed before: the machine is
  # left as it was found.
  if ! dpkg-query -W -f='${Status}' modora 2>/dev/null | grep -q 'ok installed'; then
    trap 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq modora >/dev/null || true; rm -rf "$scratch"' EXIT
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
  check / "$multiarch" system
  expect "system: .load by name" sh -c "sqlite3 '$scratch/data-system/klsystem.db' '.load modora_sqlite' \
    'select count(*) from UA_Account_sub order by dSubSysUsed'"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
