#!/usr/bin/env bash
# Where a finished build spent its time: the ten slowest build steps (from .ninja_log, the latest
# entry of each output), the build's wall time and summed step time, and the ten slowest tests
# (from the output of Tools/test-all.sh's ctest run, else ctest's cost data).
# Usage: Tools/ci-time.sh [BUILD_FOLDER]   (default build/)
set -euo pipefail
build=${1:-build}
count=${CI_TIME_COUNT:-10}
log="$build/.ninja_log"
[ -f "$log" ] || {
    echo "ci-time: $log not found (build first)" >&2
    exit 1
}

# Times are in ms from the start of the ninja run that logged the line; the third field is the
# output's modification time (ns). The log may hold several runs, in any order once ninja has
# compacted it, so a line's run is told by its start on the clock (mtime less end): the last run
# is the latest start, give or take a minute for the steps that finish after writing their output.
# A step with several outputs logs one line per output (same times and command hash): it counts once.
awk -v count="$count" '
    NR == 1 || /^#/ { next }
    {
        entry[$4] = $1 " " $2 " " $5
        if ($3 > 0) {
            runStart[$4] = int($3 / 1000000) - $2
            if (runStart[$4] > lastStart) lastStart = runStart[$4]
        }
    }
    END {
        for (o in entry) {
            if (entry[o] in step) continue
            step[entry[o]] = o
            split(entry[o], f, " ")
            dur[o] = f[2] - f[1]; total += dur[o]; n++
            if ((o in runStart) && runStart[o] >= lastStart - 60000 && f[2] + 0 > wall) wall = f[2] + 0
        }
        printf "build: %d steps, %.1f min summed over the steps, last ninja run %.1f min wall\n", n, total / 60000, wall / 60000
        printf "%d slowest build steps (s):\n", count
        for (o in dur) printf "%10.1f  %s\n", dur[o] / 1000, o | "sort -rn | head -n " count
        close("sort -rn | head -n " count)
    }' "$log"

cost="$build/Testing/Temporary/CTestCostData.txt"
# Tools/test-all.sh keeps its ctest run's output in a file of its own: ctest's LastTest.log is
# written anew by every ctest call on the build, a listing (ctest --show-only) among them.
times="$build/Testing/test-all-output.log"
if [ -f "$times" ]; then
    # "N/M Test #K: NAME ....   Passed   T sec", and ctest's closing "Total Test time (real) = T sec".
    awk -v count="$count" '
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
            name = $4; t = $(NF - 1) + 0; sum += t; n++
            printf "%10.2f  %s\n", t, name | "sort -rn | head -n " count
        }
        /^Total Test time \(real\) = / { wall = $(NF - 1) }
        END {
            close("sort -rn | head -n " count)
            printf "tests: %d, %.1f min summed", n, sum / 60
            if (wall != "") printf ", %.1f min wall", wall / 60
            printf "\n"
        }' "$times" | { mapfile -t out; echo "${out[-1]}"; echo "$count slowest tests (s):"; printf '%s\n' "${out[@]:0:${#out[@]}-1}"; }
elif [ -f "$cost" ]; then
    # NAME RUNS AVERAGE_SECONDS, up to the line "---" (the failed tests follow it).
    echo "$count slowest tests (s, ctest's average over its runs):"
    awk '/^---/ { exit } NF >= 3 { printf "%10.2f  %s\n", $NF, $1 }' "$cost" | sort -rn | head -n "$count"
else
    echo "tests: no ctest results in $build/Testing"
fi
