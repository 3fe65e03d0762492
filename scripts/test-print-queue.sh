#!/usr/bin/env bash
# Sets up the print queue for the spooler test: CUPS with a queue that writes
# every job as a PDF file into a folder of its own. Starts cupsd if it is not
# running. The system's default printer stays as it was: the test sees the queue
# as its default through PRINTER.
# Prints the variables the test reads, for scripts/test.sh to export.
set -euo pipefail
queue=TrassiloTest
out=/var/spool/cups-pdf/trassilo-test
sudo=""
[[ $(id -u) -eq 0 ]] || sudo=sudo

# lpstat -r succeeds either way; only its words tell.
running() { [[ $(timeout 10 lpstat -r 2>/dev/null) == 'scheduler is running' ]]; }
if ! running; then
  $sudo /usr/sbin/cupsd
  for _ in $(seq 60); do
    running && break
    sleep 0.5
  done
  running || { echo "cupsd did not start" >&2; exit 1; }
fi

# cups-pdf reads cups-pdf-NAME.conf for the device cups-pdf:/NAME.
$sudo mkdir -p "$out"
$sudo chmod 1777 "$out"
printf 'Out %s\nLabel 1\n' "$out" | $sudo tee /etc/cups/cups-pdf-trassilo-test.conf >/dev/null
ppd=$(timeout 30 lpinfo -m | awk '/CUPS-PDF_noopt\.ppd/ && !found {print $1; found = 1}')
[[ -n $ppd ]] || { echo "the cups-pdf driver is missing" >&2; exit 1; }
timeout 30 $sudo lpadmin -p "$queue" -E -v cups-pdf:/trassilo-test -m "$ppd" 2>/dev/null

echo "PRINTER=$queue"
echo "TRASSILO_TEST_QUEUE=$queue"
echo "TRASSILO_TEST_QUEUE_OUT=$out"
