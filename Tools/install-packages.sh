# shellcheck shell=bash
# Sourced by the scripts that build: sb_install_packages SCRIPT LIST... installs the Debian packages
# the package lists name (one a line, '#' starts a comment) that are not installed yet, as root or
# through sudo. Without root and without sudo it names the missing packages and the command to run
# as root, and exits 1 (a bare Debian image has no sudo: "sudo: command not found" would say
# nothing). SCRIPT names the calling script in those lines.
sb_install_packages() {
    local script=$1
    shift
    local packages missing p sudo
    mapfile -t packages < <(cat "$@" | grep -v '^\s*#' | sed '/^\s*$/d')
    missing=()
    for p in "${packages[@]}"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "$script: missing Debian packages: ${missing[*]}" >&2
            echo "$script: run this script as root, or install them as root: apt-get install -y ${missing[*]}" >&2
            exit 1
        fi
        sudo=sudo
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
