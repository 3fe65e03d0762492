#!/usr/bin/env bash
# Builds the Debian package build-package/trassilo_VERSION_amd64.deb from this
# checkout (installs the Debian packages it needs) and checks it with lintian.
# The build runs on a copy of the tracked and new files in build-package/, so
# the checkout stays as it was.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package

out=build-package
rm -rf "$out"
mkdir -p "$out/src"
git ls-files -z --cached --others --exclude-standard | tar -c --null --ignore-failed-read -T - | tar -x -C "$out/src"
(cd "$out/src" && dpkg-buildpackage --build=binary --no-sign -j2)

deb=$(ls "$out"/trassilo_*.deb)
# Errors and warnings fail; lower findings are shown.
lintian --fail-on error,warning --display-info "$deb"
echo "$deb"
