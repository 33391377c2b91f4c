#!/usr/bin/env bash
# A gallery of the screens: builds as Tools/run.sh does, runs one after the other the run tests
# that keep screenshots (the login screen, its confirm box, character creation, offline play, the
# whole session and its roads; each lists its PNGs in the build's bin folder as PREFIX-shots.txt), and writes
# one PNG a screen into <build>/gallery/, with a half-size copy in small/ and an index page,
# index.html, naming each screen and the step that reached it (Tools/gallery.py). --release uses
# the optimised build (build-release/); BUILD_DIR names another folder of the same kind. A build
# folder given as the argument is used as it stands, not built again (build it first, with the
# cores the machine can spare). The tests' output is kept in <build>/gallery/logs/. Exits 1 when a
# test failed or kept no list, after writing what there is.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
release=()
given=
for arg in "$@"; do
    case "$arg" in
    --release) release=(--release) ;;
    -*)
        echo "usage: $0 [--release | BUILD_FOLDER]" >&2
        exit 2
        ;;
    *)
        if [ -n "$given" ]; then
            echo "usage: $0 [--release | BUILD_FOLDER]" >&2
            exit 2
        fi
        given=$arg
        ;;
    esac
done
if [ -n "$given" ]; then
    build=$(realpath -m -- "$given")
    if [ ! -x "$build/bin/RaGameEngineDX9_tests" ]; then
        echo "gallery.sh: $build holds no built RaGameEngineDX9_tests" >&2
        exit 2
    fi
else
    SB_BUILD_ONLY=1 bash "$top/Tools/test-all.sh" "${release[@]}"
    cd "$top"
    if [ ${#release[@]} -ne 0 ]; then
        build=$(realpath -m -- "${BUILD_DIR:-build-release}")
    else
        build=$(realpath -m -- "${BUILD_DIR:-build}")
    fi
fi
bin="$build/bin"
gallery="$build/gallery"
mkdir -p "$gallery/logs"

# prefix of the screenshots, the test, and "display" for the roads whose web pages (the charge page,
# the help browser) need one: those run on a virtual X display, as ctest's
# RaGameEngineDX9.SessionOnDisplay.Xvfb runs them.
runs=(
    "login RaGameEngineDX9.TheLoginScreenDrawsAndATypedLoginReachesTheServer"
    "login-elsewhere RaGameEngineDX9.TheConfirmBoxOfALoginElsewhereDrawsItsQuestionWrapped"
    "create-character RaGameEngineDX9.ACharacterIsMadeAgainstTheLocalProtocolServer"
    "offline RaGameEngineDX9.OfflinePlayEntersTheSampleFieldAndWalksWhereThePlayerClicks"
    "session RaGameEngineDX9Session.APlayerPlaysASessionThroughTheKeyboardAndMouse"
    "session-shops RaShopsSession.APlayerTradesAtTheFieldsNpcsThroughTheKeyboardAndMouse"
    "session-trade RaTradeSession.APlayerTradesWithAnotherPlayerThroughTheTradeWindow"
    "session-auction RaAuctionSession.APlayerSearchesBidsBuysRegistersAndCollectsAtTheAuction"
    "session-premium RaPremiumSession.APlayerBuysAndGivesInThePremiumShopAndCharges display"
    "session-club RaClubSession.ACaptainOpensTheClubWindowAndReadsWritesAndSearchesTheClubBoard"
    "session-community RaCommunitySession.APlayerUsesThePhoneFriendsMemosMacrosAndThePicket"
    "session-rooms RaRoomsSession.APlayerMakesAnEpisodeRoomAndWaitsInItWithAnotherPlayer"
    "session-episode RaEpisodeSession.APlayerPlaysTwoEpisodesFromTheLobbyToTheirResults display"
)
prefixes=()
failed=0
for entry in "${runs[@]}"; do
    read -r prefix test display <<<"$entry"
    prefixes+=("$prefix")
    # A list left by an earlier run would pass for this one's.
    rm -f "$bin/$prefix-shots.txt"
    echo "gallery.sh: $test"
    on=(env)
    if [ -n "$display" ]; then
        if ! command -v xvfb-run >/dev/null; then
            echo "gallery.sh: $test needs xvfb-run for its display" >&2
            failed=1
            continue
        fi
        on=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env SB_SESSION_ON_DISPLAY=1 NO_AT_BRIDGE=1
            GDK_BACKEND=x11)
    fi
    if ! (cd "$bin" && ASAN_OPTIONS=detect_leaks=1 "${on[@]}" ./RaGameEngineDX9_tests --gtest_filter="$test") \
        >"$gallery/logs/$prefix.log" 2>&1; then
        echo "gallery.sh: $test failed (its output: $gallery/logs/$prefix.log)" >&2
        failed=1
    fi
done
python3 "$top/Tools/gallery.py" "$bin" "$gallery" "${prefixes[@]}" || failed=1
echo "gallery.sh: $gallery/index.html"
exit "$failed"
