#!/usr/bin/env bash
# The system's main job: installs the packages, builds everything (the sample install among it)
# and starts the host program in the sample install's folder, which runs the engine that
# build/bin/Sobeting.cfr names. The registry store is the sample install's own
# (XDG_CONFIG_HOME=build/sample-install/config), so a run never touches the user's store.
# Arguments go to the host (a class registry file of one's own, game switches). Ctrl+C ends the
# engine cleanly.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
SB_BUILD_ONLY=1 bash "$top/Tools/test-all.sh"
build="${BUILD_DIR:-$top/build}"
sample="$build/sample-install"
cd "$sample"
XDG_CONFIG_HOME="$sample/config" exec "$build/bin/SobetingHost" "$@"
