#!/usr/bin/env bash
# Tools/patch-demo.sh [FOLDER]: the patch client updating itself and then bringing a copy of the
# sample install up to date from a local HTTP server. It builds what it needs (the sample install
# with the patch client as "Sorbeting.exe", the updater "DZUpdater.exe", the game launcher stand-in
# "_L.exe" and the host beside it, the patch client built as version 13, the patch server's maker and
# the screenshot tool), copies the sample install (version 1) into FOLDER/install (a new folder
# under /tmp without FOLDER), makes the patch server's folder in FOLDER/server - version 3 of the
# install and "SelfUpdateVersion" 13 with the patch client 13 in "Sorbeting.cab" -, serves it with
# Python's HTTP server on 127.0.0.1 at a free port, writes "verurl.ini" beside the copy's patch client
# and starts it in the copy, with the copy's own registry store (its "InstallPath" naming the copy).
# The patch client 12 fetches "Sorbeting.cab" and hands over to the updater, which puts the patch
# client 13 in its place and starts it; that one patches the install.
#
# On a display the window stays until it is closed: START runs "_L.exe", which runs the host on
# the patched install, and CHECK checks the install's archives. Without a display it runs under
# xvfb-run; once "verinfo.pkg" reads 3 it takes a screenshot of the window (FOLDER/patch-client.png)
# and ends the patch client. Either way the script ends by showing the installed version and the
# patched entries.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# As test-all.sh reads it: a relative BUILD_DIR is taken from the repository's top. It is made
# absolute, for the script goes on in the copied install (the screenshot tool is run from there).
build=$(cd "$top" && realpath -m -- "${BUILD_DIR:-build}")
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
if [ ! -f "$build/build.ninja" ]; then
    SB_BUILD_ONLY=1 bash "$top/Tools/test-all.sh"
fi
cmake --build "$build" -j3 --target sample-install SobetingPatchClientV2SampleInstall SbGameLauncherSampleInstall \
    SobetingConfigSampleInstall DZUpdaterSampleInstall LauncherCatalogues patchserver sbscreenshot \
    SobetingPatchClientV2Next

work="${1:-$(mktemp -d /tmp/sorbeting-patch-demo.XXXXXX)}"
mkdir -p "$work"
work=$(cd "$work" && pwd)
copy="$work/install"
served="$work/server"
sources="$work/sources"
rm -rf "$copy" "$served" "$sources"
# The sample patch server's sources, publishing the patch client 13 as the self-update.
cp -a "$top/Tools/PatchServer/sources" "$sources"
sed -i 's/^VERSION\tSelfUpdateVersion\t.*/VERSION\tSelfUpdateVersion\t13/' "$sources/version.txt"
mkdir -p "$sources/selfupdate"
cp "$build/bin/SobetingPatchClientV2Next" "$sources/selfupdate/Sorbeting.exe"
# -a keeps the host as the link to the built one, whose libraries load from its own folder.
cp -a "$build/sample-install" "$copy"
registry="$copy/config/Sorbeting/registry.txt"
sed -i "s|^\"InstallPath\"=.*|\"InstallPath\"=\"$copy/\"|" "$registry"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$build/bin/patchserver" "$sources" "$served" "http://127.0.0.1:$port/"
python3 -m http.server --bind 127.0.0.1 --directory "$served" "$port" >"$work/http.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/version.ini')" 2>/dev/null && break
    sleep 0.1
done
printf '[URL]\r\nversionurl=http://127.0.0.1:%s/version.ini\r\n' "$port" >"$copy/verurl.ini"
echo "patch-demo: serving $served at http://127.0.0.1:$port/, patching $copy (version $(cat "$copy/verinfo.pkg"))"
old_client=$(md5sum <"$copy/Sorbeting.exe")

export XDG_CONFIG_HOME="$copy/config" XDG_DATA_HOME="$work/data" GDK_BACKEND=x11 NO_AT_BRIDGE=1
cd "$copy"
if [ -n "${DISPLAY:-}" ]; then
    ./Sorbeting.exe || true
else
    # The patch client on a virtual display; the screenshot once the install reads version 3. The
    # patch client that patches is the one the updater started: it is found by its program file.
    SB_DEMO_SHOT="$work/patch-client.png" SB_DEMO_TOOL="$build/bin/sbscreenshot" \
        xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
            ./Sorbeting.exe &
            first=$!
            program=$(pwd)/Sorbeting.exe
            running() {
                for p in /proc/[0-9]*; do
                    [ "$(readlink "$p/exe" 2>/dev/null)" = "$program" ] && echo "${p#/proc/}"
                done
            }
            for _ in $(seq 900); do
                [ "$(head -c 1 verinfo.pkg 2>/dev/null)" = 3 ] && break
                sleep 0.1
            done
            sleep "${SB_DEMO_SETTLE:-2}"
            "$SB_DEMO_TOOL" "$SB_DEMO_SHOT" && echo "patch-demo: screenshot $SB_DEMO_SHOT"
            for pid in $(running); do kill "$pid" 2>/dev/null || true; done
            wait "$first" 2>/dev/null || true'
fi
if [ "$(md5sum <"$copy/Sorbeting.exe")" != "$old_client" ]; then
    echo "patch-demo: the updater replaced Sorbeting.exe with the patch client 13 and started it"
else
    echo "patch-demo: Sorbeting.exe was not replaced (see $work/data/Sorbeting/DZUpdater.log)"
fi
echo "patch-demo: the copy's verinfo.pkg reads $(cat "$copy/verinfo.pkg")"
echo "patch-demo: patched entries: data/patched.txt, Models/Terrain/Map/Map.IRD (Patched\\note.txt), Models/Extra/Extra.IRD (extra.txt)"
ls -l "$copy/data/patched.txt" "$copy/Models/Terrain/Map/Map.IRD" "$copy/Models/Extra/Extra.IRD"
