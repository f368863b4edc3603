#!/bin/sh
# Installs the Debian packages that are missing, and does nothing when all are there.
#
#   tools/install-deps.sh          what building, running and testing need
#   tools/install-deps.sh --ci     that, and what CI and the checks add (clang, sanitizer and
#                                  fuzzer runtimes, ccache, a virtual display and a key typer)
#   tools/install-deps.sh --list [--ci]   prints the packages and stops
#
# Root installs with apt-get, anybody else through sudo; without either the exact command
# is printed and the script fails.
set -eu

# The build, the programs and the tests (the desktop program's window, sound and fonts too).
build_packages="g++ cmake make python3 libgtest-dev libgmock-dev libbenchmark-dev
nlohmann-json3-dev libsdl2-dev libgl-dev libfreetype-dev libfontconfig-dev pkgconf fonts-dejavu-core"
# CI and the checks: the clang tree with sanitizers and fuzz targets, the compiler cache, the
# window tests' display and the keys they type.
ci_packages="clang-14 libclang-rt-14-dev ccache xvfb xauth xdotool"

ci=false
list=false
for arg in "$@"; do
    case "$arg" in
        --ci) ci=true ;;
        --list) list=true ;;
        *) echo "usage: tools/install-deps.sh [--ci] [--list]" >&2; exit 2 ;;
    esac
done

wanted=$build_packages
if $ci; then wanted="$wanted $ci_packages"; fi
# shellcheck disable=SC2086
set -- $wanted

if $list; then
    echo "$@"
    exit 0
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "install-deps: no dpkg-query here; install these packages by hand: $*" >&2
    exit 1
fi

# One query for all: a package is there when dpkg says "install ok installed".
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' "$@" 2>/dev/null |
    awk '$1 == "ii" { sub(/:.*/, "", $2); print $2 }')
missing=
for package in "$@"; do
    case " $(echo $installed) " in
        *" $package "*) ;;
        *) missing="$missing $package" ;;
    esac
done
[ -z "$missing" ] && exit 0
missing=${missing# }

command="apt-get update && apt-get install -y --no-install-recommends $missing"
if [ "$(id -u)" = 0 ]; then
    run() { sh -c "$1"; }
elif command -v sudo >/dev/null 2>&1; then
    run() { sudo sh -c "export DEBIAN_FRONTEND=noninteractive; $1"; }
else
    echo "install-deps: these Debian packages are missing: $missing" >&2
    echo "install-deps: as root, run:" >&2
    echo "    $command" >&2
    exit 1
fi

echo "install-deps: installing $missing"
export DEBIAN_FRONTEND=noninteractive
if ! run "$command"; then
    echo "install-deps: the installation failed; as root, run:" >&2
    echo "    $command" >&2
    exit 1
fi
