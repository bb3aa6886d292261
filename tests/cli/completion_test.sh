#!/usr/bin/env bash
# The bash completion of talvane-cli, given as $1: what it offers for a
# command line that ends in the word being completed.
set -u
source "$1"

failures=0
# expect WORDS... -- EXPECTED...: completing the last of WORDS offers EXPECTED.
expect() {
    local words=() expected=()
    while [[ $1 != -- ]]; do words+=("$1"); shift; done
    shift
    expected=("$@")
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMPREPLY=()
    _talvane_cli
    if [[ "${COMPREPLY[*]-}" != "${expected[*]-}" ]]; then
        echo "completing [${words[*]}]: got [${COMPREPLY[*]-}], expected [${expected[*]-}]"
        failures=$((failures + 1))
    fi
}

expect talvane-cli ma -- manager
expect talvane-cli h -- help
expect talvane-cli --v -- --version
expect talvane-cli cash --d -- --dry-run
expect talvane-cli team GAME.001 --b -- --backup
expect talvane-cli inspect - -- --json --help
expect talvane-cli sa -- saves sample
expect talvane-cli saves DIR1 DIR2 - -- --json --help
# Club names hold spaces: quoted as the word being completed is.
expect talvane-cli team GAME.001 Ars -- Arsenal
expect talvane-cli cash GAME.001 Aston -- 'Aston\ Villa'
expect talvane-cli cash GAME.001 'Aston\ V' -- 'Aston\ Villa'
expect talvane-cli cash GAME.001 '"Aston V' -- 'Aston Villa'
expect talvane-cli cash GAME.001 "'Bristol" -- 'Bristol City' 'Bristol Rovers'
# Options before and between the arguments do not count as arguments.
expect talvane-cli team --dry-run GAME.001 --list Wol -- Wolves
expect talvane-cli sample --club Wi -- Wimbledon 'Wigan\ Athletic'
# A value after "=": bash makes the "=" a word of its own, unless it is no
# word break, when the option and the value are one word.
expect talvane-cli sample --club = Wol -- Wolves
expect talvane-cli sample --club = Wi -- Wimbledon 'Wigan\ Athletic'
expect talvane-cli sample --club = Wolves s -- 
expect talvane-cli --print-completion = -- bash zsh fish
expect talvane-cli sample --club=Wol -- --club=Wolves
expect talvane-cli --print-completion=b -- --print-completion=bash
expect talvane-cli clubs Th -- 'Third\ Division'
expect talvane-cli help re -- revert
expect talvane-cli --print-completion '' -- bash zsh fish
# No third argument to complete.
expect talvane-cli team GAME.001 Arsenal '' --

exit $((failures > 0))
