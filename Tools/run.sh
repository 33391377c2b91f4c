#!/usr/bin/env bash
# The system's main job: installs the packages, builds everything and starts the host program,
# which runs the engine that build/bin/Sobeting.cfr names. Arguments go to the host (a class
# registry file of one's own). Ctrl+C ends the engine cleanly.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
SB_BUILD_ONLY=1 bash "$top/Tools/test-all.sh"
exec "${BUILD_DIR:-$top/build}/bin/SobetingHost" "$@"
