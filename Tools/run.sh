#!/usr/bin/env bash
# The system's main job. Until the game can start, this builds what exists and runs its tests.
set -euo pipefail
exec bash "$(dirname "$0")/test-all.sh"
