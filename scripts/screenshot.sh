#!/usr/bin/env bash
# Makes docs/screenshot.png: the main window after a finished route search,
# taken from a virtual display, so that the picture in the README can be redone
# after a change. Types the places and distances and presses "Weg berechnen"
# the way a user would. Leaves the user's own data folder alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh screenshot
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRASSILO_BUILD_TESTS=OFF >/dev/null
cmake --build build

work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# German number format, as the program is meant to be seen.
LANG=de_DE.UTF-8 XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb \
  build/app/trassilo &
app_pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zelkaro Trassilo')
sleep 1

# Positions inside the window, from the form's layout: the menu bar, then the
# panel (185 pixels wide) beside the grid (columns 64, rows 24 pixels).
menu=$(( $(xdotool getwindowgeometry --shell "$win" | sed -n 's/^HEIGHT=//p') - 418 ))
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.2; }
cell() { click $((185 + 64 * $1 + 32)) $((menu + 24 * $2 + 12)); }

# The place list.
click 90 $((menu + 90))
xdotool key --window "$win" ctrl+a
first=1
for place in Augsburg Bamberg Coburg Dachau Erding; do
  ((first)) || xdotool key --window "$win" Return
  first=0
  xdotool type --delay 20 "$place"
done
sleep 0.5

# Distances above the diagonal; the grid mirrors each into its twin cell.
distances=(
  "2 1 187,5" "3 1 233,0" "4 1 68,4" "5 1 95,2"
  "3 2 47,8" "4 2 205,1" "5 2 214,9"
  "4 3 252,6" "5 3 262,3"
  "5 4 45,7"
)
for d in "${distances[@]}"; do
  read -r col row value <<<"$d"
  cell "$col" "$row"
  xdotool type --delay 20 "$value"
  xdotool key --window "$win" Return
done

# Start and destination stay at the first place: a round trip.
click 88 $((menu + 279)) # "Weg berechnen"
sleep 3
import -window "$win" docs/screenshot.png
echo "docs/screenshot.png written"
