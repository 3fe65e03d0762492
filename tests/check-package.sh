#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12 system and checks it there as
# a desktop user would meet it: the program runs, a "*.weg" file is a project
# that the program opens, the icon is in the theme; then removes the package and
# checks that nothing of it is left.
#
# The fresh system is a minimal root that debootstrap makes from the Debian
# mirror this machine's apt uses, with what a desktop brings that the checks
# read (MIME database, desktop entry cache, gio, icon theme, a German locale).
# It is made once and kept under /var/cache/trassilo-test/ (TRASSILO_TEST_CACHE);
# each run works on a copy in memory, so the kept root stays fresh. The
# downloaded packages are kept there too. Needs root (or sudo), debootstrap,
# mount and chroot, and the mirror; about 500 MB of disk and 1 GB of memory.
# Usage: check-package.sh trassilo_VERSION_amd64.deb
set -euo pipefail
deb=$(realpath "$1")
[[ $(id -u) -eq 0 ]] || exec sudo "$0" "$deb"
data="$(realpath "$(dirname "$0")")/data"
cache=${TRASSILO_TEST_CACHE:-/var/cache/trassilo-test}
suite=bookworm
include=shared-mime-info,desktop-file-utils,libglib2.0-bin,hicolor-icon-theme,locales
# A root thrown away after each run needs no syncing: dpkg unpacks faster.
dpkg_config=force-unsafe-io

# The Debian sources of this machine's apt for the suite, as sources.list lines.
mapfile -t sources < <(apt-cache policy | awk -v suite="$suite" '
  $2 ~ /^https?:\/\// && $3 ~ ("^" suite "(-updates|-security)?/main$") && $5 == "Packages" {
    sub("/main$", "", $3); print "deb " $2 " " $3 " main" }' | sort -u)
mirror=$(printf '%s\n' "${sources[@]}" | awk -v suite="$suite" '$3 == suite { print $2; exit }')
[[ -n $mirror ]] || { echo "apt on this machine has no source for $suite main" >&2; exit 1; }

mkdir -p "$cache/archives/partial"
exec 9>"$cache/lock"
flock 9 # one run at a time uses the kept root
work=$(mktemp -d /var/tmp/trassilo-package-test.XXXXXX)
mounts=()
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}" || umount -l "${mounts[i]}"; done
  # Never into a folder that is still mounted from the machine.
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mount_in() { # mount_in TARGET MOUNT-ARGUMENTS...
  local target=$1
  shift
  mount "$@" "$target"
  mounts+=("$target")
}
# in_root COMMAND...: runs a command inside the root with a clean environment,
# the way a German desktop user's shell would (/proc and /dev from the machine).
in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=de_DE.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
enter() {
  mount_in "$root/proc" -t proc proc
  mount_in "$root/dev" --bind /dev
  mount_in "$root/var/cache/apt/archives" --bind "$cache/archives"
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}
leave() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}"; done
  mounts=()
}

# The kept root, named by what makes it, so that a change here makes a new one;
# remade after a month, so that it stays close to a fresh install.
kept=$cache/$suite-minbase-$(printf '%s\n' "$include" "$dpkg_config" "${sources[@]}" | sha256sum | cut -c1-12)
if [[ -n $(find "$kept" -maxdepth 0 -mtime +30 2>/dev/null) ]]; then
  rm -rf --one-file-system "$kept"
fi
if [[ ! -d $kept ]]; then
  started=$SECONDS
  echo "Making a fresh $suite root from $mirror (kept in $kept)"
  rm -rf --one-file-system "$cache/$suite-minbase-"* # made otherwise, or too old, or half made
  root=$kept.new
  debootstrap --variant=minbase --include="$include" --cache-dir="$cache/archives" \
    "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log" >&2; exit 1; }
  printf '%s\n' "${sources[@]}" >"$root/etc/apt/sources.list"
  echo "$dpkg_config" >"$root/etc/dpkg/dpkg.cfg.d/trassilo-test"
  echo 'de_DE.UTF-8 UTF-8' >"$root/etc/locale.gen"
  enter
  in_root locale-gen >/dev/null
  in_root apt-get update -qq
  leave
  rm -f "$root/var/cache/apt/archives/"*.deb
  mv "$root" "$kept"
  echo "Fresh root made in $((SECONDS - started)) s"
fi

# The copy lives in memory: nothing of it needs to reach the disk.
started=$SECONDS
mount_in "$work" -t tmpfs -o size=4G,mode=0755 trassilo-test
root=$work/root
cp -a "$kept" "$root"
enter
cp "$deb" "$root/tmp/"
cp "$data/project/solved.weg" "$root/tmp/sample.weg"
name=$(basename "$deb")
version=$(dpkg-deb -f "$deb" Version)
in_root apt-get update -qq
# As the README says it, less the sudo.
in_root sh -c "cd /tmp && apt install -y ./$name" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; exit 1; }
echo "Installed $name with its dependencies in $((SECONDS - started)) s"

fail() {
  echo "package check failed: $*" >&2
  exit 1
}
in_root dpkg-query -L trassilo | sort >"$work/files"
# The program and what the desktop reads, nothing of the build or the tests.
allowed='^/(\.|usr|usr/bin|usr/bin/trassilo|usr/share|usr/share/(applications|metainfo|mime|icons|doc|man)'
allowed+='|usr/share/man/man1|usr/share/man/man1/trassilo\.1\.gz'
allowed+='|usr/share/(applications|metainfo|mime/packages|icons/hicolor|doc/trassilo)(/.*)?)$'
! grep -vE "$allowed" "$work/files" || fail "the package holds files beyond the program and its desktop data"
entry=$(grep -m1 '^/usr/share/applications/.*\.desktop$' "$work/files") || fail "no desktop entry"
id=$(basename "$entry" .desktop)
mime=$(sed -n 's/^MimeType=\([^;]*\);$/\1/p' "$root$entry")
[[ -n $mime ]] || fail "the desktop entry names no MIME type"

[[ $(in_root trassilo --version) == "Trassilo $version" ]] || fail "trassilo --version"
expected=$'Minimale Entfernung: 10,25 km\nMünchen - \U0001F600 Ort - Berlin'
[[ $(in_root trassilo --solve /tmp/sample.weg) == "$expected" ]] || fail "trassilo --solve"

# The package's triggers have rebuilt the MIME database and the desktop
# entries' cache: a "*.weg" file is a project, opened by the program.
content_type() { in_root gio info -a standard::content-type /tmp/sample.weg | sed -n 's/^  standard::content-type: //p'; }
[[ $(content_type) == "$mime" ]] || fail "gio does not know sample.weg as $mime"
grep -qx "$mime=$id.desktop;" "$root/usr/share/applications/mimeinfo.cache" ||
  fail "the desktop entry is not registered for $mime"
for icon in 48x48/apps/$id.png scalable/apps/$id.svg; do
  test -s "$root/usr/share/icons/hicolor/$icon" || fail "no icon $icon in the hicolor theme"
done
test -s "$root/usr/share/metainfo/$id.metainfo.xml" || fail "no AppStream metadata"

in_root apt remove -y trassilo >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; exit 1; }
while read -r file; do
  [[ -d $root$file || ! -e $root$file ]] || fail "$file is left after removal"
done <"$work/files"
! grep -q "$mime" "$root/usr/share/applications/mimeinfo.cache" || fail "mimeinfo.cache still names $mime"
! grep -q "$mime" "$root/usr/share/mime/globs2" || fail "the MIME database still knows $mime"
[[ $(content_type) != "$mime" ]] || fail "gio still knows sample.weg as $mime"
echo "package installed, checked and removed on a fresh $suite system in $((SECONDS - started)) s: $name"
