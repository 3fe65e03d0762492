#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that a Linux desktop would
# list the program and open its project files with it: menu entry, AppStream
# data, icons, the MIME type of "*.weg" and the program itself. Nothing outside
# the scratch prefix is touched.
# Usage: check-install.sh BUILD_DIR APP_ID MIME_TYPE
set -euo pipefail
build=$1 id=$2 mime=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
test -x "$prefix/bin/trassilo"
entry=$share/applications/$id.desktop
desktop-file-validate "$entry"
grep -qx "Icon=$id" "$entry"
grep -qx "Exec=trassilo %f" "$entry"
grep -qx "MimeType=$mime;" "$entry"
appstreamcli validate --no-net --explain "$share/metainfo/$id.metainfo.xml"
for size in 16 24 32 48 64; do
  test -s "$share/icons/hicolor/${size}x${size}/apps/$id.png"
done
test -s "$share/icons/hicolor/scalable/apps/$id.svg"

# The MIME and application databases built from the installed files, as a
# desktop builds them: a "*.weg" file must be a project with the program's icon,
# and the program must be the one that opens it.
test -s "$share/mime/packages/$id.xml"
export XDG_DATA_DIRS=$share XDG_DATA_HOME=$prefix/no-user-data
update-mime-database "$share/mime"
update-desktop-database "$share/applications"
grep -qx "[0-9]*:$mime:\*\.weg" "$share/mime/globs2"
grep -q '<comment xml:lang="de">Trassilo-Wegeprojekt</comment>' "$share/mime/$mime.xml"
printf 'any bytes' >"$prefix/Reise.weg"
gio info -a standard::content-type,standard::icon "$prefix/Reise.weg" >"$prefix/info.txt"
grep -qx "  standard::content-type: $mime" "$prefix/info.txt"
grep -q "standard::icon: $id," "$prefix/info.txt"
grep -qx "$mime=$id.desktop;" "$share/applications/mimeinfo.cache"
echo "installed and valid: $id, $mime"
