# Sourced by the scripts: a line for each phase of their work, a progress
# line in place of a long log, and clean-up that runs however they end.

# The clone's root, above this file: each script sources it from its own
# folder, found through any links, and a folder's name may end in a newline,
# which $(...) would strip.
root=${BASH_SOURCE[0]%/scripts/lib.sh}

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

# Stops the script, saying how to go on, when it can be root neither itself
# nor through sudo; called before anything is installed.
require_root() {
    if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
        say "installing packages needs root: run this as root (su -) or install sudo"
        exit 1
    fi
}

update_package_lists() {
    require_root
    say "updating the package lists"
    apt_get update
}

# Runs apt-get as root with its output held back, shown only when it fails.
# Another package manager (unattended-upgrades, PackageKit) may hold a lock
# apt needs for up to 10 minutes: dpkg's apt-get waits for itself, the
# package lists' it gives up on at once and is tried again each second. The
# wait is said in one line.
apt_get() {
    local log status deadline=$((SECONDS + 600))
    log=$(mktemp)
    while :; do
        status=0
        # Set on the command itself: sudo drops exported variables, and debconf would ask.
        as_root env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600 "$@" \
            </dev/null 2>&1 | note_lock_waits "$log" || status=$?
        if [ "$status" -eq 0 ] || [ "$SECONDS" -ge "$deadline" ] ||
            ! grep -q '^E: Could not get lock' "$log"; then
            break
        fi
        sleep 1
    done
    [ "$status" -eq 0 ] || cat "$log" >&2
    rm -f "$log" "$log.said"
    return "$status"
}

# Writes apt-get's output into the file LOG, and says once that apt waits
# when it reports another process holding its lock.
note_lock_waits() {
    local line
    : >"$1"
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$1"
        case $line in
            "Waiting for cache lock"* | "E: Could not get lock"*)
                [ -e "$1.said" ] || say "waiting for another package manager to finish (up to 10 minutes)"
                : >"$1.said"
                ;;
        esac
    done
}

# The usage lines of the script: its header's lines that start with "#   ".
usage() {
    sed -n 's/^#   /usage: /p' "$0"
}

# Every script answers -h or --help, given first, with its usage lines alone.
case "${1:-}" in
    -h | --help) usage; exit 0 ;;
esac

# Refuses the script's arguments: the reason and the usage, status 2.
refuse() {
    say "$1"
    usage >&2
    exit 2
}

# The value of the option that starts the arguments, given as --name=VALUE
# or as --name VALUE: sets `value`, and `taken` to the number of arguments
# it used, for the caller to shift.
option_value() {
    case "$1" in
        *=*) value=${1#*=}; taken=1 ;;
        *) [ $# -ge 2 ] || refuse "$1 needs a value"; value=$2; taken=2 ;;
    esac
}

# Stops the script in one line when the clone's folder has a name PRESET
# cannot be built in: CMake takes a #, a double quote, a semicolon, a
# backslash or a newline in a path for its own syntax, and emscripten's
# tools a dollar or percent sign too, and bytes that are not UTF-8.
refuse_unbuildable_folder() {
    local preset=$1 taken=$'#";\\\n' tool=CMake character shown='# " ; \'
    if [ "$preset" = web ]; then
        taken+='$%'
        shown+=' $ %'
        if ! iconv -f UTF-8 -t UTF-8 <<<"$root" >/dev/null 2>&1; then
            say "the clone's folder ${root@Q} cannot be built for the web: emscripten takes only UTF-8 names; clone it into a folder whose path is UTF-8"
            exit 1
        fi
    fi
    while [ -n "$taken" ]; do
        character=${taken:0:1}
        taken=${taken:1}
        [[ $root == *"$character"* ]] || continue
        case $character in '$' | '%') tool=emscripten ;; esac
        say "the clone's folder ${root@Q} cannot be built in: $tool takes the ${character@Q} in its path for syntax; clone it into a folder whose path has none of $shown or a newline"
        exit 1
    done
}

# Installs what building PRESET needs and is missing (scripts/install-deps),
# then configures PRESET, with the cmake options that follow TARGET, and
# builds TARGET of it, or all of it when TARGET is empty; a line for each
# phase, and the build's percentage instead of its log.
install_and_build() {
    local preset=$1 target=$2 packages=() what="the $1 preset"
    shift 2
    refuse_unbuildable_folder "$preset"
    case "$preset" in
        minimal) packages=(program) ;;
        windows | arm64 | web) packages=("$preset") ;;
        package-arm64) packages=(arm64) ;;
        fuzz-*) packages=(fuzz) ;;
    esac
    "$root/scripts/install-deps" "${packages[@]}"
    # The arm64 builds' libraries are the sysroot's.
    case "$preset" in
        arm64 | package-arm64) "$root/scripts/sysroot-arm64" "$root/build-arm64" ;;
    esac
    say "configuring the $preset preset"
    (cd "$root" && quietly cmake --preset "$preset" "$@")
    local build=(cmake --build --preset "$preset" --parallel "$(nproc)")
    if [ -n "$target" ]; then
        build+=(--target "$target")
        what="$target of the $preset preset"
    fi
    (cd "$root" && with_progress "building $what" "${build[@]}")
}

# Packs the build in DIR with CPack's GENERATOR; prints the package's path.
make_package() {
    local generator=$1 dir=$2 log
    if ! log=$(cd "$dir" && cpack -G "$generator" 2>&1); then
        printf '%s\n' "$log" >&2
        return 1
    fi
    printf '%s\n' "$log" | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p'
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

# The machine's own archive as source-list lines of TYPE (deb or deb-src).
source_entries() {
    local type=$1 list sources
    shopt -s nullglob
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] && sed -n "s/^[[:space:]]*deb[[:space:]]/$type /p" "$list"
    done
    # deb822 stanzas; an inline key (indented continuation lines) is left to apt's default keyrings.
    for sources in /etc/apt/sources.list.d/*.sources; do
        awk -v RS= -F'\n' -v type="$type" '{
            delete field
            for (i = 1; i <= NF; i++) {
                if ($i ~ /^[#[:space:]]/ || index($i, ":") == 0) continue
                key = tolower(substr($i, 1, index($i, ":") - 1))
                value = substr($i, index($i, ":") + 1)
                gsub(/^[[:space:]]+|[[:space:]]+$/, "", value)
                field[key] = value
            }
            if (field["types"] !~ /(^| )deb( |$)/ || tolower(field["enabled"]) == "no") next
            options = field["signed-by"] ~ /^\// ? " [signed-by=" field["signed-by"] "]" : ""
            n = split(field["uris"], uris, " ")
            m = split(field["suites"], suites, " ")
            for (u = 1; u <= n; u++) for (s = 1; s <= m; s++)
                print type options " " uris[u] " " suites[s] " " field["components"]
        }' "$sources"
    done
}

# Sets `apt` to an apt-get command with a state of its own in DIR: the
# machine's archive as a source list of TYPE, packages of ARCHITECTURE, and
# no packages installed, so that it resolves every dependency and leaves the
# system's apt configuration and lists alone. Updates its lists.
private_apt() {
    local dir=$1 type=$2 architecture=$3
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
    source_entries "$type" >"$dir/sources.list"
    : >"$dir/status"
    apt=(apt-get -qq -o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts=-
         -o Dir::State::Lists="$dir/lists" -o Dir::State::status="$dir/status"
         -o Dir::Cache="$dir/cache" -o APT::Architecture="$architecture"
         -o APT::Architectures="$architecture" -o pkgCacheGen::Essential=none
         -o APT::Sandbox::User="$(id -un)" -o Acquire::Languages=none)
    quietly "${apt[@]}" update
}

# Runs a ctest command (the rest of the arguments) for the build folder DIR
# and shows on standard output, of ctest's report, what a reader needs: each
# failing test with its output in full, and ctest's closing summary, which
# other tools read, with the total time. The passing tests and the timing
# table of labels are left out; what the command prints on standard error,
# the lines of the scripts that start ctest among it, stays there, and the
# last line there names the log that ctest keeps of every test's output.
# Each line is passed on as it comes, so a log shows how far a stage that
# hangs got: Debian's awk, mawk, reads and writes whole blocks unless
# interactive.
report_tests() {
    local - dir=$1 status=0
    shift
    set -o pipefail
    "$@" | mawk -W interactive '
        /^ *Start +[0-9]+: / { failing = 0; next }
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
            failing = $0 !~ / Passed +[0-9.]+ sec$/
            if (failing) print
            next
        }
        /^[0-9]+% tests passed, / { summary = 1 }
        /^Label Time Summary:/ { timing = 1; next }
        timing && /^$/ { timing = 0; next }
        timing || /^Test project / || /^Internal ctest changing/ { next }
        /^$/ && (!(failing || summary) || blank) { next }
        { print; blank = /^$/ }
    ' || status=$?
    say "every test's output: $dir/Testing/Temporary/LastTest.log"
    return "$status"
}

# Runs a libFuzzer command (the arguments), its output passed on to standard
# error as it comes, and ends with one line on standard output: how many
# inputs it ran, for how long, and whether one of them failed it, with the
# file that input was written to. Returns the fuzzer's status. An interrupt
# ends the fuzzer, which reports what it ran; the line still follows.
fuzz_with_verdict() {
    local - log status=0 start elapsed inputs written interrupted= saved_trap outcome
    set -o pipefail
    log=$(mktemp)
    saved_trap=$(trap -p INT)
    trap 'interrupted=1' INT
    start=$EPOCHREALTIME
    "$@" 2>&1 | (trap '' INT; exec tee "$log") >&2 || status=$?
    elapsed=$(LC_ALL=C awk -v start="$start" -v end="$EPOCHREALTIME" \
        'BEGIN { printf "%.1f", end - start }')
    eval "${saved_trap:-trap - INT}"
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    # A slow input is written too, and is no failure.
    written=$(sed -n 's/.*Test unit written to //p' "$log" | grep -v '/slow-unit-[^/]*$' |
        tail -n 1) || true
    rm -f "$log"
    if [ -n "$written" ]; then
        case ${written##*/} in
            crash-*) outcome="crashed on an input, written to $written" ;;
            leak-*) outcome="leaked memory on an input, written to $written" ;;
            oom-*) outcome="ran out of memory on an input, written to $written" ;;
            timeout-*) outcome="timed out on an input, written to $written" ;;
            *) outcome="failed on an input, written to $written" ;;
        esac
    elif [ -n "$interrupted" ]; then
        outcome="interrupted; nothing crashed"
    elif [ "$status" -ne 0 ]; then
        outcome="the fuzzer stopped with status $status and wrote no input"
    else
        outcome="nothing crashed"
    fi
    inputs=${inputs:-0}
    printf '%s: %s input%s in %s s; %s\n' "${0##*/}" "$inputs" \
        "$([ "$inputs" = 1 ] || echo s)" "$elapsed" "$outcome"
    return "$status"
}
