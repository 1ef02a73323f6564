#!/usr/bin/env bash
# Makes the print queue the printing tests use: starts the CUPS scheduler when it is not
# running and adds a cups-pdf queue writing each job to a PDF file of its own. Safe to
# run again. The tests find the queue by its name and make private copies of it.
set -euo pipefail
queue=${QUVELA_TEST_QUEUE:-quvela-pdf}
out=/var/spool/cups-pdf/$queue
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    if ((SECONDS >= deadline)); then
      echo "cups-queue: gave up after ${seconds}s waiting for: $*" >&2
      return 1
    fi
    sleep 0.2
  done
}

if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
  # No init system starts it in a container or a fresh CI machine.
  $sudo cupsd
  wait_for 20 sh -c "lpstat -r 2>/dev/null | grep -q 'is running'"
fi

# cups-pdf reads /etc/cups/cups-pdf-NAME.conf for a queue whose device is cups-pdf:/NAME.
# Label 1 puts the job number in front of every file name, so that no job replaces the
# file of another.
conf=/etc/cups/cups-pdf-$queue.conf
want=$(printf 'Out %s\nLabel 1\nTitlePref 1\nGrp lpadmin\n' "$out")
if [ ! -f "$conf" ] || [ "$(cat "$conf")" != "$want" ]; then
  printf '%s\n' "$want" | $sudo tee "$conf" >/dev/null
fi
$sudo mkdir -p "$out"
if ! lpstat -v "$queue" >/dev/null 2>&1; then
  $sudo lpadmin -p "$queue" -v "cups-pdf:/$queue" -P "$ppd" -E
fi
$sudo cupsenable "$queue"
$sudo cupsaccept "$queue"
wait_for 20 sh -c "lpstat -p '$queue' 2>/dev/null | grep -q enabled"
