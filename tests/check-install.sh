#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that a Linux desktop would
# list the program and open its project files with it: menu entry, AppStream
# data, icons, the MIME type of "*.weg" and the program itself.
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

# The MIME database built from the installed package file, as a desktop builds
# it: "*.weg" must name the type, and the type the program's icon.
test -s "$share/mime/packages/$id.xml"
update-mime-database "$share/mime"
grep -qx "[0-9]*:$mime:\*\.weg" "$share/mime/globs2"
grep -qx "$mime:$id" "$share/mime/icons"
grep -q '<comment xml:lang="de">Trassilo-Wegeprojekt</comment>' "$share/mime/$mime.xml"
echo "installed and valid: $id, $mime"
