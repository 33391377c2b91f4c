#!/usr/bin/env bash
# A whole session on this machine: builds as Tools/run.sh does, starts the local login server
# (Tools/ProtoServer/scenarios/session-login.txt) and game server (session-by-hand.txt: the road's
# session-game.txt and what a player does by hand) on free ports of 127.0.0.1, and runs the game
# against them; the servers are stopped when the game ends. Their logs name every request and what
# took it, and one that the scenarios do not name ("no rule takes it").
# The login server takes 127.0.0.1:10000, the client's default, or another free port when that
# one is taken (the client is then pointed at it through SbCLI.ini's LoginServer in the sample
# install's config folder). --release runs the optimised build; other arguments go to the host.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
release=()
host_args=()
for arg in "$@"; do
    if [ "$arg" = --release ]; then
        release=(--release)
    else
        host_args+=("$arg")
    fi
done
SB_BUILD_ONLY=1 bash "$top/Tools/test-all.sh" "${release[@]}"
cd "$top"
if [ ${#release[@]} -ne 0 ]; then
    build=$(realpath -m -- "${BUILD_DIR:-build-release}")
else
    build=$(realpath -m -- "${BUILD_DIR:-build}")
fi
sample="$build/sample-install"
scenarios="$top/Tools/ProtoServer/scenarios"
logs="$build/session"
mkdir -p "$logs"

# A port of 127.0.0.1 that nothing listens on: the one asked for when it is free, else any.
free_port() {
    python3 - "$1" <<'PY'
import socket, sys
want = int(sys.argv[1])
for port in ([want] if want else []) + [0]:
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
    except OSError:
        s.close()
        continue
    print(s.getsockname()[1])
    s.close()
    break
PY
}

pids=()
stop_servers() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
}
trap stop_servers EXIT

# Waits until the server's log says it listens (it binds before it says so).
start_server() {
    local log=$1
    shift
    "$build/bin/protoserver" "$@" >"$log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        grep -q "listening on" "$log" && return 0
        kill -0 "${pids[-1]}" 2>/dev/null || break
        sleep 0.1
    done
    echo "session.sh: the protocol server did not start:" >&2
    cat "$log" >&2
    exit 1
}

game_port=$(free_port 10001)
start_server "$logs/game.log" --port "$game_port" "$scenarios/session-by-hand.txt"
login_port=$(free_port 10000)
start_server "$logs/login.log" --port "$login_port" --peer game="$game_port" "$scenarios/session-login.txt"
echo "session.sh: login server 127.0.0.1:$login_port, game server 127.0.0.1:$game_port (logs in $logs)"

# The client reads its login server from SbCLI.ini at every connect.
ini_dir="$sample/config/Sorbeting"
mkdir -p "$ini_dir"
ini="$ini_dir/SbCLI.ini"
if [ -f "$ini" ] && grep -q '^LoginServer=' "$ini"; then
    sed -i "s/^LoginServer=.*/LoginServer=127.0.0.1:$login_port/" "$ini"
elif [ -f "$ini" ] && grep -q '^\[SbCLI\]' "$ini"; then
    sed -i "/^\[SbCLI\]/a LoginServer=127.0.0.1:$login_port" "$ini"
else
    printf '[SbCLI]\nLoginServer=127.0.0.1:%s\n' "$login_port" >>"$ini"
fi

cd "$sample"
status=0
XDG_CONFIG_HOME="$sample/config" "$build/bin/SobetingHost" "${host_args[@]}" || status=$?
exit $status
