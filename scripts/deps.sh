#!/usr/bin/env bash
# Installs the Debian packages that building needs (and, with "test", testing;
# with "package", building the Debian package; with "screenshot", the README
# picture). What the build needs is named once, in debian/control: its
# Build-Depends and the program's own hand-listed Depends.
set -euo pipefail
control="$(dirname "$0")/../debian/control"

# control_field FIELD: the package names in that field of debian/control, less
# versions, debhelper's compatibility level and substitution variables.
control_field() {
  awk -v field="$1:" '
    /^#/ { next }
    /^[^ \t]/ { on = index($0, field) == 1; if (on) $0 = substr($0, length(field) + 1) }
    on { print }' "$control" |
    tr ',' '\n' | sed 's/[[(<].*//; s/^[[:space:]]*//; s/[[:space:]]*$//' |
    grep -v -e '^$' -e '^\$' -e '^debhelper-compat$'
}

mapfile -t packages < <(control_field Build-Depends; control_field Depends)
if [[ "${1:-}" == test ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev)
  packages+=(clang libclang-rt-14-dev) # the fuzz targets: clang with libFuzzer and the sanitizers
  # printing read back from PDF, a real print spooler, desktop entry and MIME type checks
  packages+=(poppler-utils cups printer-driver-cups-pdf desktop-file-utils appstream
            shared-mime-info libglib2.0-bin)
  packages+=(xvfb x11-utils) # window titles as an X11 desktop shows them
  packages+=(debootstrap) # the package installed on a fresh system
fi
if [[ "${1:-}" == test || "${1:-}" == package ]]; then
  packages+=(debhelper dpkg-dev lintian)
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
