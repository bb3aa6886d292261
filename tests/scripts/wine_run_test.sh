#!/bin/sh
# wine-run, which starts every Windows test program under Wine: a GoogleTest
# program that Wine ended before it wrote a word is started again (twice more
# at most), and nothing else is.
#   wine_run_test.sh PATH-TO-WINE-RUN
set -u
wine_run=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/talvane-wine-run-test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

# A stand-in for Wine and its program: counts its starts in $work/starts, and
# on start N does what the Nth word of its script says: "silent:S" ends with
# status S and no output, "says:S" writes a line and ends with status S.
cat >"$work/program" <<'PROGRAM'
#!/bin/sh
starts=$(($(cat "$1/starts" 2>/dev/null || echo 0) + 1))
echo "$starts" >"$1/starts"
shift
eval "step=\${$starts:-\${$#}}"
case $step in
  silent:*) exit "${step#silent:}" ;;
  says:*) echo "program ran"; exit "${step#says:}" ;;
esac
PROGRAM
chmod +x "$work/program"

# check NAME FLAG EXPECTED-STATUS EXPECTED-STARTS EXPECTED-OUTPUT AGAIN-LINES STEP...
check() {
  name=$1 flag=$2 status=$3 starts=$4 output=$5 again=$6
  shift 6
  rm -f "$work/starts"
  if [ -n "$flag" ]; then
    got=$("$wine_run" "$flag" "$work/program" "$work" "$@" 2>"$work/err")
  else
    got=$("$wine_run" "$work/program" "$work" "$@" 2>"$work/err")
  fi
  got_status=$?
  got_starts=$(cat "$work/starts")
  got_again=$(grep -c "starting it again" "$work/err")
  if [ "$got_status" != "$status" ] || [ "$got_starts" != "$starts" ] || [ "$got" != "$output" ] ||
    [ "$got_again" != "$again" ]; then
    echo "FAILED: $name: status $got_status (wanted $status), started $got_starts times (wanted $starts)," \
      "output '$got' (wanted '$output'), $got_again lines on starting again (wanted $again)"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

check "silent failure, then a run" --again-if-silent 0 2 "program ran" 1 silent:3 says:0
check "silent failure every time" --again-if-silent 3 3 "" 2 silent:3
check "a failure that says something" --again-if-silent 1 1 "program ran" 0 says:1
check "a silent success" --again-if-silent 0 1 "" 0 silent:0
check "silent failure without the option" "" 3 1 "" 0 silent:3
[ "$failures" -eq 0 ]
