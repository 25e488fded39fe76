# Sourced by the scripts: a line for each phase of their work, a progress
# line in place of a long log, and clean-up that runs however they end.

# Every line a script prints about itself starts with its name.
say() {
    printf '%s: %s\n' "${0##*/}" "$*" >&2
}

# Runs a command as root, through sudo when the script is not.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

update_package_lists() {
    say "updating the package lists"
    quietly as_root apt-get update -qq
}

# Runs CLEANUP when the script ends, also when a signal ends it.
on_exit() {
    trap "$1" EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# Runs a command with its output held back, shown only when it fails.
quietly() {
    local log status=0
    log=$(mktemp)
    "$@" >"$log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || cat "$log" >&2
    rm -f "$log"
    return "$status"
}

# Runs a command whose output marks its progress as "[ NN%]", as CMake's
# builds do, and shows the percentage instead of the output: on a terminal in
# one line that overwrites itself, elsewhere in a line that grows by a
# quarter at a time. Whatever else the command prints, compiler warnings
# above all, is shown after it; all of its output when it fails.
with_progress() {
    local label=$1 log status=0
    shift
    log=$(mktemp)
    "$@" 2>&1 | tee "$log" | show_percentages "$label" || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$log" >&2
    else
        grep -Ev '^\[ *[0-9]+%\]' "$log" >&2 || true
    fi
    rm -f "$log"
    return "$status"
}

show_percentages() {
    local line percent shown=0
    printf '%s: %s' "${0##*/}" "$1" >&2
    while IFS= read -r line; do
        [[ $line =~ ^\[\ *([0-9]+)%\] ]] || continue
        # Parallel jobs report out of order: show the highest so far.
        percent=$((10#${BASH_REMATCH[1]}))
        [ "$percent" -gt "$shown" ] || continue
        if [ -t 2 ]; then
            printf '\r\033[K%s: %s %d%%' "${0##*/}" "$1" "$percent" >&2
        elif [ $((percent / 25)) -gt $((shown / 25)) ]; then
            printf ' %d%%' "$((percent / 25 * 25))" >&2
        fi
        shown=$percent
    done
    printf '\n' >&2
}
