#!/usr/bin/env bash
# The zsh and fish completion of talvane-cli, given as $1 and $2. fish
# completes a command line as it would on a terminal (complete -C), so what
# it offers is checked; zsh's file must parse and register itself for
# talvane-cli through its #compdef line. A shell that is not installed is
# passed over (status 77, a skip).
set -u
zsh_file=$1 fish_file=$2
failures=0 tried=0
# Whatever the shells keep between runs goes into a scratch home.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export HOME=$dir XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data XDG_CACHE_HOME=$dir/cache

if command -v fish >/dev/null; then
    tried=$((tried + 1))
    # expect LINE -- EXPECTED...: completing LINE offers EXPECTED (the
    # candidates without their descriptions), in fish's order.
    expect() {
        local line=$1 got
        shift 2
        got=$(fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$fish_file" "$line" | cut -f1 | tr '\n' '|')
        local want=''
        (($# == 0)) || want=$(printf '%s|' "$@")
        if [[ $got != "$want" ]]; then
            echo "fish: completing [$line]: got [$got], expected [$want]"
            failures=$((failures + 1))
        fi
    }
    expect 'talvane-cli ca' -- cash
    expect 'talvane-cli sa' -- sample saves
    expect 'talvane-cli --v' -- --version
    expect 'talvane-cli cash --' -- --backup --dry-run --force --help --list --yes
    expect 'talvane-cli inspect --' -- --help --json
    expect 'talvane-cli cash GAME1.001 Ast' -- 'Aston Villa'
    # Options before and between the arguments do not count as arguments.
    expect 'talvane-cli team --dry-run GAME1.001 --list Wol' -- Wolves
    expect 'talvane-cli sample --club Wi' -- 'Wigan Athletic' Wimbledon
    expect 'talvane-cli clubs Pre' -- 'Premier League'
    expect 'talvane-cli help re' -- revert
    expect 'talvane-cli --print-completion ' -- bash fish zsh
    # No club where a saved game goes, and nothing after the last argument.
    expect 'talvane-cli team Ars' --
    expect 'talvane-cli team GAME1.001 Arsenal Che' --
fi

if command -v zsh >/dev/null; then
    tried=$((tried + 1))
    cp "$zsh_file" "$dir/_talvane-cli"
    # compinit writes its dump file by replacing it: it goes into the
    # scratch folder, never onto a file of the system's.
    got=$(zsh -f -c 'fpath=($1 $fpath); autoload -Uz compinit; compinit -u -d $1/zcompdump
                    print -r -- $_comps[talvane-cli]' zsh "$dir" 2>&1)
    if ! zsh -n "$zsh_file"; then
        echo "zsh: the completion does not parse"
        failures=$((failures + 1))
    elif [[ $got != _talvane-cli ]]; then
        echo "zsh: the completion is not registered for talvane-cli: [$got]"
        failures=$((failures + 1))
    fi
fi

((tried > 0)) || exit 77
((failures == 0)) || exit 1
echo "zsh and fish completion: as expected (shells tried: $tried)"
