#!/bin/sh
# wine-run, which starts every Windows test program under Wine: each program
# is started once, with its address space laid out without randomization, and
# wine-run ends with its status and passes on exactly what it wrote. A program
# that fails without a word, even only the first time, has failed.
#   wine_run_test.sh PATH-TO-WINE-RUN
set -u
wine_run=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/talvane-wine-run-test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

# A stand-in for Wine and its program: counts its starts in $work/starts, and
# on start N does what the Nth word of its script says (the last word from
# then on): "silent:S" ends with status S and no output, "says:S" writes a
# line to each stream and ends with status S, "layout" writes whether its
# address space is randomized (the kernel's personality flag
# ADDR_NO_RANDOMIZE, which a child inherits) and ends with status 0.
cat >"$work/program" <<'PROGRAM'
#!/bin/sh
starts=$(($(cat "$1/starts" 2>/dev/null || echo 0) + 1))
echo "$starts" >"$1/starts"
shift
eval "step=\${$starts:-\${$#}}"
case $step in
  silent:*) exit "${step#silent:}" ;;
  says:*) echo "program ran"; echo "program warned" >&2; exit "${step#says:}" ;;
  layout)
    if [ $((0x$(cat /proc/self/personality) & 0x40000)) -ne 0 ]; then echo fixed; else echo randomized; fi ;;
esac
PROGRAM
chmod +x "$work/program"

# check NAME EXPECTED-STATUS EXPECTED-STARTS EXPECTED-OUTPUT EXPECTED-ERRORS STEP...
check() {
  name=$1 status=$2 starts=$3 output=$4 errors=$5
  shift 5
  rm -f "$work/starts"
  got=$("$wine_run" "$work/program" "$work" "$@" 2>"$work/err")
  got_status=$?
  got_starts=$(cat "$work/starts" 2>/dev/null || echo 0)
  got_errors=$(cat "$work/err")
  if [ "$got_status" != "$status" ] || [ "$got_starts" != "$starts" ] || [ "$got" != "$output" ] ||
    [ "$got_errors" != "$errors" ]; then
    echo "FAILED: $name: status $got_status (wanted $status), started $got_starts times (wanted $starts)," \
      "output '$got' (wanted '$output'), errors '$got_errors' (wanted '$errors')"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

check "a silent failure on the first start only" 3 1 "" "" silent:3 says:0
check "a silent failure every time" 3 1 "" "" silent:3
check "a failure that says something" 1 1 "program ran" "program warned" says:1
check "a success" 0 1 "program ran" "program warned" says:0
check "a silent success" 0 1 "" "" silent:0
check "the address space without randomization" 0 1 fixed "" layout
[ "$failures" -eq 0 ]
