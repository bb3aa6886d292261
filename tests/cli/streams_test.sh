#!/bin/bash
# The real talvane-cli with its standard streams redirected by this shell
# into the saved game, a hard link of it or a backup copy: each edit and
# revert is refused, and not a byte reaches those files. Pipes, the null
# device and an unrelated file still pass. For the Windows build, run under
# Wine straight from here (not through wine-run, whose own files would stand
# in for the streams): a standard handle that Wine made from a Unix
# descriptor does not give its whole identity. Wine starts there as
# wine-run starts it, without address randomization (cmake/toolchains/wine-run
# says why).
#   streams_test.sh WORK [LOADER] CLI
set -u
work=$1
shift
cli=("$@")
if (($# > 1)); then
  cli=(setarch "$(uname -m)" -R "$@")
fi
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"${cli[@]}" sample sample.001 >/dev/null || {
  echo "FAIL: cannot make a sample saved game" >&2
  exit 1
}

# refused NAME COMMAND...: the command, with the redirection that NAME shows
# applied by the caller through eval, ends with status 1 and leaves the saved
# game and its backup copy as they were.
fresh() {
  rm -f GAME.001* LINK.001 out.txt
  cp sample.001 GAME.001
  cp sample.001 GAME.001.bak.2
  ln GAME.001 LINK.001
}
refused() {
  local redirection=$1
  shift
  fresh
  local status=0
  eval '"${cli[@]}" "$@" '"$redirection" </dev/null 2>>err.txt || status=$?
  [ "$status" -eq 1 ] || fail "$* $redirection: exit $status, not 1"
  cmp -s GAME.001 sample.001 || fail "$* $redirection: the saved game changed ($(stat -c %s GAME.001) bytes)"
  cmp -s GAME.001.bak.2 sample.001 || fail "$* $redirection: the backup copy changed"
}

refused '1<>GAME.001' team --list GAME.001 Arsenal
refused '>>GAME.001' manager GAME.001
refused '2>>GAME.001' team GAME.001 Arsenal
refused '2<>GAME.001' team GAME.001 Arsenal
refused '2>>GAME.001' manager GAME.001
refused '2<>LINK.001' manager GAME.001
refused '2>>LINK.001' cash --yes GAME.001 Arsenal
refused '2>>GAME.001' revert GAME.001 -
refused '>>GAME.001.bak.2' team --list GAME.001 Arsenal
refused '2>>GAME.001.bak.2' manager --backup GAME.001

# Streams that are not the saved game: a pipe, the null device, another file.
fresh
first=$("${cli[@]}" team GAME.001 Arsenal </dev/null | head -n 1 | tr -d '\r')
[ "$first" = "Patched 16" ] || fail "team | head: printed '$first', not 'Patched 16'"
fresh
status=0
"${cli[@]}" team GAME.001 Arsenal </dev/null >/dev/null || status=$?
[ "$status" -eq 0 ] || fail "team >/dev/null: exit $status"
cmp -s GAME.001 sample.001 && fail "team >/dev/null: the saved game was not edited"
fresh
status=0
"${cli[@]}" team --list GAME.001 Arsenal </dev/null >out.txt 2>>err.txt || status=$?
[ "$status" -eq 0 ] || fail "team --list >out.txt: exit $status"
[ "$(head -n 1 out.txt | tr -d '\r')" = "Patched 16" ] || fail "team --list >out.txt: wrote '$(head -c 80 out.txt)'"
grep -q '^Writes listed: 208' out.txt || fail "team --list >out.txt: no whole listing"

# A link that leads nowhere at .bak: the copy is .bak.1, as everywhere.
fresh
ln -s nowhere GAME.001.bak
status=0
"${cli[@]}" team --backup GAME.001 Arsenal </dev/null >/dev/null 2>>err.txt || status=$?
[ "$status" -eq 0 ] || fail "team --backup beside a link that leads nowhere: exit $status"
cmp -s GAME.001.bak.1 sample.001 || fail "team --backup beside a link that leads nowhere: no whole GAME.001.bak.1"
[ -L GAME.001.bak ] || fail "the link at GAME.001.bak was replaced"

if [ "$failures" -ne 0 ]; then
  echo "standard error of the runs:" >&2
  tr -d '\r' <err.txt >&2
  exit 1
fi
echo "streams_test: passed"
