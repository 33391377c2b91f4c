#!/usr/bin/env bash
# Installs the Debian packages (without root and without sudo it names the missing ones and stops),
# configures, builds and runs every test through ctest: a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/, or, with --release, an optimised build without sanitizers
# (RelWithDebInfo) in build-release/. The test run leaves the user's own folders and named objects
# alone, and says so (Tools/keep-user-folders.sh). BUILD_DIR names another folder; a folder configured as the
# other kind is left alone (the script says so and stops).
set -euo pipefail
release=0
for arg in "$@"; do
    case "$arg" in
    --release) release=1 ;;
    *)
        echo "usage: $0 [--release]" >&2
        exit 2
        ;;
    esac
done
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# shellcheck source=Tools/install-packages.sh
source Tools/install-packages.sh
sb_install_packages test-all.sh Tools/debian-packages.txt

export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
if [ "$release" = 1 ]; then
    build="${BUILD_DIR:-$top/build-release}"
    type=RelWithDebInfo sanitize=OFF
else
    build="${BUILD_DIR:-$top/build}"
    type=Debug sanitize=ON
fi
# A configured build folder keeps its kind: configuring the optimised tree as the sanitizer build
# (BUILD_DIR naming it without --release), or the other way round, would rebuild it whole as the
# other kind. Say which kind it is and stop instead.
if [ -f "$build/CMakeCache.txt" ]; then
    have_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
    have_sanitize=$(sed -n 's/^SB_SANITIZE:[A-Z]*=//p' "$build/CMakeCache.txt")
    case "${have_sanitize^^}" in ON | 1 | TRUE | YES | Y) have_sanitize=ON ;; *) have_sanitize=OFF ;; esac
    if [ "$have_type" != "$type" ] || [ "$have_sanitize" != "$sanitize" ]; then
        if [ "$have_type" = RelWithDebInfo ] && [ "$have_sanitize" = OFF ]; then
            echo "test-all.sh: $build is the optimised build (RelWithDebInfo, no sanitizers): add --release, or name another BUILD_DIR" >&2
        elif [ "$have_type" = Debug ] && [ "$have_sanitize" = ON ]; then
            echo "test-all.sh: $build is the sanitizer build (Debug, AddressSanitizer and UndefinedBehaviorSanitizer): leave out --release, or name another BUILD_DIR" >&2
        else
            echo "test-all.sh: $build is a ${have_type:-untyped} build with SB_SANITIZE=$have_sanitize, not this script's $type build with SB_SANITIZE=$sanitize: name another BUILD_DIR" >&2
        fi
        exit 2
    fi
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=$type -DSB_SANITIZE=$sanitize -DSB_BUILD_TESTS=ON
cmake --build "$build" -j "$(nproc)"
# Tools/run.sh builds through here and stops before the tests.
[ "${SB_BUILD_ONLY:-0}" = 1 ] && exit 0
cd "$build"
# The tests run in folders of their own (cmake/SbTestUserFolders.cmake, Tools/TestSupport/
# SbTestEnvironment.h); keep-user-folders.sh proves it, holding the game's named mutexes as a running
# patch client would. The run's output is kept for Tools/ci-time.sh.
bash "$top/Tools/keep-user-folders.sh" \
    ctest --output-on-failure -j "$(nproc)" --timeout 300 --output-log "$build/Testing/test-all-output.log"
