#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian 12 machine, as root (or through
# sudo). Quick when everything is there already.
#
# Beside the 64-bit tools: what runs the 32-bit setup.exe that ships. This kernel runs no 32-bit
# code, so the 32-bit Wine loader (wine32:i386) runs under qemu-user's user-mode emulation;
# qemu-user comes from bookworm-backports (version 10: bookworm's 7.2 runs Wine about a hundred
# times slower), pinned so that nothing else is taken from there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib.sh
. "$root/scripts/lib.sh"

need=(cmake ninja-build ccache g++ clang clang-format libclang-rt-14-dev googletest libgtest-dev
      g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix g++-mingw-w64-i686-win32 binutils-mingw-w64
      wine wine64 xvfb x11-utils fonts-wine fonts-liberation
      zlib1g-dev libz-mingw-w64-dev
      imagemagick python3 liblnk-utils xorriso fuseiso bindfs file osslsigncode openssl)
need32=(wine32:i386)
backports_list=/etc/apt/sources.list.d/bsm-bookworm-backports.sources
backports_pin=/etc/apt/preferences.d/bsm-bookworm-backports
qemu_min=1:10

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
apt_install() {
  DEBIAN_FRONTEND=noninteractive bsm_sudo apt-get install -y -qq --no-install-recommends "$@"
}

updated=no
apt_update() {
  [[ $updated == yes ]] && return 0
  bsm_sudo apt-get update -qq
  updated=yes
}

# bookworm-backports for qemu-user alone.
if ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  bsm_sudo tee "$backports_list" >/dev/null <<'EOF'
# qemu-user for the 32-bit Wine loader and osslsigncode (scripts/deps.sh); pinned in
# /etc/apt/preferences.d/bsm-bookworm-backports.
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  updated=no
fi
if ! grep -qs '^Package: osslsigncode$' "$backports_pin"; then
  bsm_sudo tee "$backports_pin" >/dev/null <<'EOF'
# Only qemu-user, and osslsigncode (the release checks read the output of its 2.9), come from
# bookworm-backports (scripts/deps.sh).
Package: qemu-user
Pin: release n=bookworm-backports
Pin-Priority: 990

Package: osslsigncode
Pin: release n=bookworm-backports
Pin-Priority: 990

Package: *
Pin: release n=bookworm-backports
Pin-Priority: -1
EOF
  updated=no
fi

# The i386 architecture, for wine32.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  bsm_sudo dpkg --add-architecture i386
  apt_update
fi

missing=()
for p in "${need[@]}"; do installed "$p" || missing+=("$p"); done
qemu_version=$(dpkg-query -W -f='${Version}' qemu-user 2>/dev/null || true)
if [[ -z $qemu_version ]] || ! dpkg --compare-versions "$qemu_version" ge "$qemu_min"; then
  missing+=(qemu-user/bookworm-backports)
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  apt_update
  apt_install "${missing[@]}"
fi

# wine32's package scripts run i386 code: the kernel must hand it to qemu-user first. The hold
# is this script's own and goes when it ends.
missing=()
for p in "${need32[@]}"; do installed "$p" || missing+=("$p"); done
if [[ ${#missing[@]} -gt 0 ]]; then
  trap 'bsm_i386_release deps-$$' EXIT
  bsm_i386_hold "deps-$$" $$
  apt_update
  apt_install "${missing[@]}"
fi
