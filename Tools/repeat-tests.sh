#!/usr/bin/env bash
# Runs test programs of a build with their tests shuffled and repeated three times in one process
# (--gtest_shuffle --gtest_repeat=3), so that a test that leans on what an earlier test (or its own
# first run) left in the process fails. Usage:
#
#     bash Tools/repeat-tests.sh [BUILD_DIR] [PROGRAM...]
#
# BUILD_DIR (default build/) is a configured and built test build; PROGRAM names a test program by
# its file name (Platform_tests, PlatformDesktop_xvfb); without one, every GoogleTest program the
# build's ctest knows is run. Each runs as ctest runs it: its environment and working folder are
# read from ctest (ctest --show-only=json-v1), the X programs under their xvfb-run. The programs
# run side by side, as many at once as CTEST_PARALLEL_LEVEL says (else one per processor), the X
# programs one at a time; each one's output goes to BUILD_DIR/repeat-tests/PROGRAM.log. Exits 1
# naming each program that failed, its failed tests and the shuffle seed that reproduces the order
# (--gtest_shuffle --gtest_repeat=3 --gtest_random_seed=SEED). A ctest entry on the X display that
# runs some suites of a program (RaGameEngineDX9.SessionOnDisplay.Xvfb) runs as a program of its own,
# under its ctest name, with its filter. A program still running after REPEAT_TESTS_TIMEOUT seconds
# (default 1800) is ended and counts as failed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
if [ $# -gt 0 ] && [ -d "$1" ]; then
    build=$(cd "$1" && pwd)
    shift
fi
if [ ! -f "$build/CTestTestfile.cmake" ]; then
    echo "repeat-tests.sh: $build is no configured test build (no CTestTestfile.cmake)" >&2
    exit 2
fi
exec python3 - "$build" "$@" <<'PY'
import json, os, re, signal, subprocess, sys, threading
from concurrent.futures import ThreadPoolExecutor

build, wanted = sys.argv[1], sys.argv[2:]
listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                         capture_output=True, text=True).stdout

# One entry per program: the command without the suite filter, the environment and the folder of
# the first ctest test that runs it. A GoogleTest program's ctest tests each run a suite
# (--gtest_filter=Suite.*); an X program's one test runs it whole under xvfb-run.
programs = {}
for test in json.loads(listing).get("tests", []):
    command = test.get("command") or []
    gtest = any(arg.startswith("--gtest_filter=") for arg in command)
    xvfb = test["name"].endswith(".Xvfb") and command
    if not gtest and not xvfb:
        continue
    filtered = [arg for arg in command if not arg.startswith("--gtest_filter=")]
    # An X entry that filters runs its suites on the display: a program of its own, filter kept.
    if xvfb and filtered != command:
        path = filtered[-1]
        name = test["name"]
    else:
        command = filtered
        path = command[-1] if xvfb else command[0]
        name = os.path.basename(path)
    if name in programs or not os.path.isfile(path):  # an X program not built yet
        continue
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    environment = dict(os.environ)
    for setting in properties.get("ENVIRONMENT", []):
        key, _, value = setting.partition("=")
        environment[key] = value
    programs[name] = {"command": command, "env": environment, "cwd": properties.get("WORKING_DIRECTORY", build),
                      "xvfb": bool(xvfb)}

unknown = [name for name in wanted if name not in programs]
if unknown:
    print(f"repeat-tests.sh: no built test program {', '.join(unknown)} in {build}", file=sys.stderr)
    sys.exit(2)
chosen = wanted or sorted(programs)
if not chosen:
    print(f"repeat-tests.sh: {build} has no built test program", file=sys.stderr)
    sys.exit(2)

logs = os.path.join(build, "repeat-tests")
os.makedirs(logs, exist_ok=True)
xvfb_lock = threading.Lock()  # two xvfb-run -a started at once can choose the same display
print_lock = threading.Lock()

limit = float(os.environ.get("REPEAT_TESTS_TIMEOUT") or 1800)

def run(name):
    program = programs[name]
    log = os.path.join(logs, name + ".log")
    timed_out = False
    with open(log, "w") as out:
        def start():
            nonlocal timed_out
            # A session of its own, so that a program that runs past its time is ended with the
            # children it started (the game, the X server of xvfb-run).
            child = subprocess.Popen(program["command"] + ["--gtest_shuffle", "--gtest_repeat=3"], cwd=program["cwd"],
                                     env=program["env"], stdout=out, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL, start_new_session=True)
            try:
                return child.wait(timeout=limit)
            except subprocess.TimeoutExpired:
                timed_out = True
                os.killpg(child.pid, signal.SIGKILL)
                child.wait()
                return -signal.SIGKILL
        if program["xvfb"]:
            with xvfb_lock:
                code = start()
        else:
            code = start()
    with open(log, errors="replace") as f:
        text = f.read()
    seeds = re.findall(r"Randomizing tests' orders with a seed of (\d+)", text)
    failed = sorted(set(re.findall(r"^\[  FAILED  \] ([\w/]+\.[\w/]+)", text, re.M)))
    with print_lock:
        if code == 0:
            print(f"passed  {name}")
        else:
            why = f"ran past {limit:.0f} s" if timed_out else f"exit {code}"
            print(f"FAILED  {name} ({why}), seed {seeds[0] if seeds else '?'}, log {log}")
            for test in failed:
                print(f"        {test}")
    return code == 0

jobs = int(os.environ.get("CTEST_PARALLEL_LEVEL") or os.cpu_count() or 1)
with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
    results = list(pool.map(run, chosen))
bad = results.count(False)
print(f"repeat-tests.sh: {len(chosen) - bad} of {len(chosen)} programs passed three shuffled runs")
sys.exit(1 if bad else 0)
PY
