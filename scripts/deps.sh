#!/usr/bin/env bash
# Installs the Debian packages that building (and, with "test", testing; with
# "screenshot", the README picture) needs.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
          libqt6printsupport6 libgl-dev)
packages+=(coinor-libclp-dev pkgconf) # the exact engine's linear programs (CLP's dual simplex)
if [[ "${1:-}" == test ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev)
  packages+=(clang libclang-rt-14-dev) # the fuzz targets: clang with libFuzzer and the sanitizers
  # printing read back from PDF, a real print spooler, desktop entry and MIME type checks
  packages+=(poppler-utils cups printer-driver-cups-pdf desktop-file-utils appstream
            shared-mime-info libglib2.0-bin)
  packages+=(xvfb x11-utils) # window titles as an X11 desktop shows them
fi
if [[ "${1:-}" == screenshot ]]; then
  packages+=(xvfb xdotool imagemagick fonts-dejavu-core)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
