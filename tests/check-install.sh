#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that a Linux desktop would
# list the program and open its project files with it: menu entry, AppStream
# data, icons, the MIME type of "*.weg" and the program itself, and that the
# install brought the prefix's MIME and application databases up to date. The
# release that the program, its AppStream data and debian/changelog name must
# be the same. Nothing outside the scratch prefix is touched.
# Usage: check-install.sh BUILD_DIR APP_ID MIME_TYPE
set -euo pipefail
build=$1 id=$2 mime=$3
changelog="$(dirname "$0")/../debian/changelog"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
share=$prefix/share
# The desktop as it would be with the prefix among its data folders.
export XDG_DATA_DIRS=$share XDG_DATA_HOME=$prefix/no-user-data
cmake --install "$build" --prefix "$prefix" >"$prefix/install.txt"
test -x "$prefix/bin/trassilo"
grep -q 'solve' "$share/man/man1/trassilo.1" # the manual page made from --help
entry=$share/applications/$id.desktop
desktop-file-validate "$entry"
grep -qx "Icon=$id" "$entry"
grep -qx "Exec=trassilo %f" "$entry"
grep -qx "MimeType=$mime;" "$entry"
grep -qx "StartupWMClass=$("$prefix/bin/trassilo" --version | cut -d' ' -f1)" "$entry"
metainfo=$share/metainfo/$id.metainfo.xml
# Pedantic, and only the ID's notes allowed: the ID is the desktop's name for
# the program, which users' file associations already use.
appstreamcli validate --no-net --pedantic --explain "$metainfo" >"$prefix/validate.txt" ||
  { cat "$prefix/validate.txt"; exit 1; }
if grep -E '^[EWIP]: ' "$prefix/validate.txt" | grep -vE ' cid-(maybe-not-rdns|contains-uppercase-letter) '; then
  exit 1
fi
for size in 16 24 32 48 64; do
  test -s "$share/icons/hicolor/${size}x${size}/apps/$id.png"
done
test -s "$share/icons/hicolor/scalable/apps/$id.svg"

# One release everywhere: the program's version, the newest AppStream release
# and the newest debian/changelog entry, with the same date.
version=$("$prefix/bin/trassilo" --version | cut -d' ' -f2)
release=$(grep -m1 -o '<release version="[^"]*" date="[^"]*"' "$metainfo")
[[ $release == "<release version=\"$version\" date=\"$(
  date -u -d "$(sed -n '0,/^ -- /s/^ -- .*>  //p' "$changelog")" +%F)\"" ]] ||
  { echo "the AppStream release ($release) and debian/changelog's date differ" >&2; exit 1; }
[[ $(head -n1 "$changelog") == "trassilo ($version) "* ]] ||
  { echo "debian/changelog does not begin with version $version" >&2; exit 1; }

# The MIME and application databases that the install built, as a desktop reads
# them: a "*.weg" file must be a project with the program's icon, and the
# program must be the one that opens it.
grep -q "Running: update-mime-database $share/mime" "$prefix/install.txt"
grep -q "Running: update-desktop-database .*$share/applications" "$prefix/install.txt"
test -s "$share/mime/packages/$id.xml"
grep -qx "[0-9]*:$mime:\*\.weg" "$share/mime/globs2"
grep -q '<comment xml:lang="de">Trassilo-Wegeprojekt</comment>' "$share/mime/$mime.xml"
printf 'any bytes' >"$prefix/Reise.weg"
gio info -a standard::content-type,standard::icon "$prefix/Reise.weg" >"$prefix/info.txt"
grep -qx "  standard::content-type: $mime" "$prefix/info.txt"
grep -q "standard::icon: $id," "$prefix/info.txt"
grep -qx "$mime=$id.desktop;" "$share/applications/mimeinfo.cache"
echo "installed and valid: $id, $mime, release $version"
