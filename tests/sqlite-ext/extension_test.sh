#!/usr/bin/env bash
# The SQLite extension modora_sqlite in the programs people use on a store:
# the sqlite3 shell and Python's sqlite3 module. Without it a date column can
# be read but not sorted or written; with it, date columns sort and compare as
# dates and an inserted date text is stored in the canonical form.
#   extension_test.sh EXTENSION MODORA
set -euo pipefail
ext=$1 modora=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$modora" init-demo --data "$scratch" >/dev/null
db=$scratch/klsystem.db
passed=0 failed=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then echo "ok: $1"; passed=$((passed + 1)); else
    echo "FAILED: $1"; echo "  expected: $2"; echo "  actual:   $3"; failed=$((failed + 1)); fi
}
sql() { sqlite3 -batch -bail "$db" "$@" 2>&1 || true; }

# Without the extension: reading works, sorting by a date and writing one do not.
check "read without the extension" "FA|2005-01-01 00:00:00.000 GL|2005-01-01 00:00:00.000" \
  "$(sql "select cSub_Id, dSubSysUsed from UA_Account_sub where cAcc_Id='001' and dSubSysUsed is not null" | paste -sd' ')"
check "sort without the extension" "no such collation sequence: MSDATETIME" \
  "$(sql "select cSub_Id from UA_Account_sub order by dSubSysUsed" | grep -o 'no such collation sequence: MSDATETIME')"
check "write without the extension" "no such function: mssql_datetime" \
  "$(sql "insert into UA_Account_sub (cAcc_Id,iYear,cSub_Id,dSubSysUsed) values ('009',9999,'AR','2005-3-1')" | grep -o 'no such function: mssql_datetime')"

# With it: rows of a made-up account set 009 whose dates are given in the
# forms a user types; they are stored canonical and sort as dates (by bytes
# '2005-12-1' would come before '2005-3-1').
load=".load ${ext%.so}"
check "write and sort with the extension" \
"AR|2005-03-01 00:00:00.000
AP|2005-04-30 00:00:00.000
GL|2005-12-01 00:00:00.000" \
  "$(sql "$load" \
    "insert into UA_Account_sub (cAcc_Id,iYear,cSub_Id,dSubSysUsed) values ('009',9999,'GL','2005-12-1'),('009',9999,'AR','2005-3-1'),('009',9999,'AP','20050430')" \
    "select cSub_Id, dSubSysUsed from UA_Account_sub where cAcc_Id='009' order by dSubSysUsed")"
check "compare a date column with a date text" "AR" \
  "$(sql "$load" "select cSub_Id from UA_Account_sub where cAcc_Id='009' and dSubSysUsed='2005-3-1'")"
check "a text that is no date is refused" \
  "Conversion failed when converting date and/or time from character string." \
  "$(sql "$load" "update UA_Account_sub set dSubSysUsed='2005-02-30' where cAcc_Id='009' and cSub_Id='AR'" |
    grep -o 'Conversion failed.*string\.')"
check "the refused write changed nothing" "2005-03-01 00:00:00.000" \
  "$(sql "select dSubSysUsed from UA_Account_sub where cAcc_Id='009' and cSub_Id='AR'")"

# Python's sqlite3 module, as docs/store.md shows it.
# Debian's python3: its sqlite3 module can load extensions.
check "python load_extension" "['AR', 'AP', 'GL', 'FA']" "$(/usr/bin/python3 - "$db" "$ext" <<'PY' 2>&1
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
con.enable_load_extension(True)
con.load_extension(sys.argv[2])
con.enable_load_extension(False)
with con:
    con.execute("insert into UA_Account_sub (cAcc_Id,iYear,cSub_Id,dSubSysUsed) values ('009',9999,'FA','2006/1/15')")
rows = con.execute("select cSub_Id from UA_Account_sub where cAcc_Id='009' and dSubSysUsed < '2006-1-15 00:00:01' "
                   "order by dSubSysUsed").fetchall()
print([r[0] for r in rows])
PY
)"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
