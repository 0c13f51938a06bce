#!/usr/bin/env bash
# Shared by scripts/run and scripts/test: installs missing Debian packages and configures builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc 2>/dev/null || echo 2)"

# Everything needed to build the program and its tests. libwebp-dev decodes (and for the tests
# encodes) the WebP pictures of Universal VTT files the checker reads.
BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev libjpeg62-turbo-dev
    libcups2-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation libpng-dev qt6-base-private-dev
    libwebp-dev)
# What the tests use besides: a real X display, PDF tools, for the package check the Debian
# package tools and the AppStream validator, a real print server with a PDF printer, and a font
# with wide (CJK) glyphs, so that long titles in those scripts are measured as they print; and the
# locale tools, with which a test makes a comma-decimal locale of its own.
TEST_PACKAGES=(xvfb xauth poppler-utils dpkg-dev appstream desktop-file-utils shared-mime-info cups cups-bsd printer-driver-cups-pdf fonts-wqy-microhei
    locales)

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them with:" >&2
        echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_build <dir> [cmake options...]
configure_build() {
    local dir="$1"
    shift
    cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "$@" >/dev/null
}
