#!/usr/bin/env bash
# The system's main job: installs the packages, builds everything (the sample install among it)
# and starts the host program in the sample install's folder, which runs the engine that
# build/bin/Sobeting.cfr names. The registry store is the sample install's own
# (XDG_CONFIG_HOME=<build>/sample-install/config), so a run never touches the user's store.
# --release builds and runs the optimised build of `Tools/test-all.sh --release` (build-release/)
# instead of the sanitizer build (build/); BUILD_DIR names another folder of the same kind. Every
# other argument goes to the host (a class registry file of one's own, game switches). Ctrl+C ends
# the engine cleanly.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
release=()
host_args=()
for arg in "$@"; do
    # The game's switches start with one dash; --release is this script's own.
    if [ "$arg" = --release ]; then
        release=(--release)
    else
        host_args+=("$arg")
    fi
done
SB_BUILD_ONLY=1 bash "$top/Tools/test-all.sh" "${release[@]}"
# As test-all.sh reads it: a relative BUILD_DIR is taken from the repository's top.
cd "$top"
if [ ${#release[@]} -ne 0 ]; then
    build=$(realpath -m -- "${BUILD_DIR:-build-release}")
else
    build=$(realpath -m -- "${BUILD_DIR:-build}")
fi
sample="$build/sample-install"
cd "$sample"
XDG_CONFIG_HOME="$sample/config" exec "$build/bin/SobetingHost" "${host_args[@]}"
