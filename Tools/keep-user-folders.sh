#!/usr/bin/env bash
# Runs a command (the test run) and proves that it left the user's own folders alone: before it, a
# marker file goes into the user's real data and config folders of the game (~/.local/share/Sorbeting,
# ~/.config/Sorbeting, or under the XDG folders that name them) and every file there and every named
# object's lock file of the runtime folder is noted; while it runs, the game's and the launcher's
# named mutexes are held, as a running game or patch client holds them; after it, every noted file
# must be as it was (a log file may grow, as a running game writes it) and no file may have come.
# Exits with the command's status, or 1 when the command passed but changed the user's folders.
#
#     bash Tools/keep-user-folders.sh COMMAND [ARGUMENTS...]
set -euo pipefail
trap 'echo "keep-user-folders: stopped at line $LINENO (status $?)" >&2' ERR
[ $# -gt 0 ] || {
    echo "usage: $0 COMMAND [ARGUMENTS...]" >&2
    exit 2
}

folder() { # variable, folder under the home folder
    local base=${!1:-}
    [ "${base:0:1}" = / ] || base="$HOME/$2"
    echo "${base%/}/Sorbeting"
}
data=$(folder XDG_DATA_HOME .local/share)
config=$(folder XDG_CONFIG_HOME .config)
runtime=${XDG_RUNTIME_DIR:-}
[ "${runtime:0:1}" = / ] || runtime="/tmp/Sorbeting-$(id -u)"

made=()
for dir in "$data" "$config" "$runtime"; do
    if [ ! -d "$dir" ]; then
        mkdir -p "$dir"
        made+=("$dir")
    fi
done
chmod 700 "$runtime" 2>/dev/null || true
marker="test-run-marker-$$.txt"
for dir in "$data" "$config"; do
    echo "A test run must leave this file as it is." >"$dir/$marker"
done

# One line a file: its path, size and modification time, its contents' digest. A file that goes
# while it is read (another run's marker, a game's log turned over) is passed over, not a failure.
snapshot() {
    {
        # Another test run's markers come and go with it; this run's own stays in the note.
        find "$data" "$config" -type f \( ! -name 'test-run-marker-*.txt' -o -name "$marker" \) -print0 2>/dev/null || true
        find "$runtime" -maxdepth 1 -name 'Sorbeting-mutex-*' -print0 2>/dev/null || true
    } | sort -z | while IFS= read -r -d '' file; do
        size=$(stat -c '%s %Y' "$file" 2>/dev/null) || continue
        digest=$(sha1sum <"$file" 2>/dev/null | cut -c1-40) || continue
        printf '%s\t%s %s\n' "$file" "$size" "$digest"
    done
    return 0
}

# The named mutexes of the game's tools, held for the whole run as a running patch client holds
# them: a shared lock on the name's lock file is a handle of the mutex (Platform/Base/WinSync.cpp).
locks=()
for name in SorbetingDaebak SorbetingConfig; do
    lock="$runtime/Sorbeting-mutex-$name.lock"
    [ -e "$lock" ] || made+=("$lock")
    exec {fd}>>"$lock"
    flock -s "$fd"
    locks+=("$fd")
done
before=$(snapshot)

status=0
# The command does not inherit the locks: they stand for another process's handles.
(
    for fd in "${locks[@]}"; do
        exec {fd}>&-
    done
    exec "$@"
) || status=$?
for fd in "${locks[@]}"; do
    exec {fd}>&-
done
after=$(snapshot)
changed=$({ diff <(echo "$before") <(echo "$after") || true; } | sed -n 's/^[<>] //p' | cut -f1 | sort -u |
    while IFS= read -r file; do
        old=$(grep -F "$file"$'\t' <<<"$before" | head -n1 || true)
        new=$(grep -F "$file"$'\t' <<<"$after" | head -n1 || true)
        if [ -z "$new" ]; then
            echo "removed: $file"
        elif [ -z "$old" ]; then
            echo "made: $file"
        elif [[ "$file" != *.log ]]; then
            echo "changed: $file"
        fi
    done)

rm -f "$data/$marker" "$config/$marker"
for ((i = ${#made[@]} - 1; i >= 0; i--)); do
    if [ -d "${made[$i]}" ]; then
        rmdir "${made[$i]}" 2>/dev/null || true
    elif flock -n -x "${made[$i]}" true 2>/dev/null; then
        # A lock file this run made, unless another run or the game holds it meanwhile.
        rm -f "${made[$i]}"
    fi
done

if [ -n "$changed" ]; then
    echo "keep-user-folders: the test run changed the user's own folders:" >&2
    echo "$changed" >&2
    [ "$status" = 0 ] && status=1
else
    echo "keep-user-folders: the user's folders ($data, $config, $runtime) are as they were; the named mutexes were held throughout"
fi
exit "$status"
