#!/usr/bin/env bash
# Proves the package on a clean Debian 12 system (slow; not part of the test run):
#   sudo bash tools/package/clean-root-proof.sh [PACKAGE.deb]
# Makes a fresh Debian 12 root from a debootstrap base cached in
# QUVELA_DEBOOTSTRAP_CACHE (default /var/cache/quvela-debootstrap, together with the
# packages apt downloads), installs the package there with apt alone, runs the XJ road
# with quvela-batch on an example roster as an ordinary user, starts the launcher with
# the menu entry's command under Xvfb and takes a picture of it, then removes the package
# and shows that the clerk's data folder stays. What it proves lands in
# build-release/clean-root-proof/.
set -euo pipefail
cd "$(dirname "$0")/../.."
top=$PWD
[ "$(id -u)" -eq 0 ] || { echo "clean-root-proof.sh: needs root (debootstrap, chroot, mounts)" >&2; exit 2; }

deb=${1:-$(ls -t build-release/quvela_*_amd64.deb 2>/dev/null | head -n1 || true)}
[ -n "$deb" ] && [ -f "$deb" ] || { echo "clean-root-proof.sh: no package; make one with tools/package/deb.sh" >&2; exit 2; }
grab=build-release/bin/grab-screen
[ -x "$grab" ] || { echo "clean-root-proof.sh: $grab missing; tools/package/deb.sh builds it" >&2; exit 2; }
cache=${QUVELA_DEBOOTSTRAP_CACHE:-/var/cache/quvela-debootstrap}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
base=$cache/bookworm-minbase-amd64.tar.gz
out=$top/build-release/clean-root-proof
rm -rf "$out"
mkdir -p "$out" "$cache/archives/partial"

step_start=0
step() { step_start=$SECONDS; printf '\n== %s\n' "$*"; }
done_step() { printf '== took %d s\n' $((SECONDS - step_start)); }

if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
fi

if [ ! -f "$base" ]; then
  step "debootstrap of a Debian 12 base (once; cached in $base)"
  fresh=$(mktemp -d /var/tmp/quvela-debootstrap.XXXXXX)
  debootstrap --variant=minbase --arch=amd64 bookworm "$fresh" "$mirror"
  tar -C "$fresh" -czf "$base.part" .
  mv "$base.part" "$base"
  rm -rf "$fresh"
  done_step
fi

root=$(mktemp -d /var/tmp/quvela-proof.XXXXXX)
mounted=()
cleanup() {
  local m
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    m=${mounted[i]}
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
  done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
bind() { mkdir -p "$root$2"; mount --bind "$1" "$root$2"; mounted+=("$root$2"); }

step "clean root from the cached base"
tar -C "$root" -xzf "$base"
cat > "$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf"
# No services start inside the root.
printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"
chmod 0755 "$root/usr/sbin/policy-rc.d"
mkdir -p "$root/proc"
mount -t proc proc "$root/proc"
mounted+=("$root/proc")
bind /dev /dev
bind /dev/pts /dev/pts
bind "$cache/archives" /var/cache/apt/archives
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
as_clerk() { chroot "$root" runuser -u clerk -- env -i PATH=/usr/bin:/bin HOME=/home/clerk LANG=C.UTF-8 USER=clerk "$@"; }
done_step

step "apt installs the package and what it depends on"
cp "$deb" "$root/tmp/"
in_root apt-get update -q
in_root apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")"
in_root dpkg -s quvela | sed -n '/^Version/p;/^Depends/p'
done_step

step "the XJ road with quvela-batch as an ordinary user"
in_root useradd -m -s /bin/bash clerk
as_clerk quvela-batch --version
as_clerk cp /usr/share/doc/quvela/examples/xj-roster.xlsx /home/clerk/xj-roster.xlsx
as_clerk quvela-batch xj import --workbook /home/clerk/xj-roster.xlsx --rows 7-30
as_clerk quvela-batch xj adjust
as_clerk quvela-batch xj writeback --rows 7-30
as_clerk quvela-batch xj print --pdf /home/clerk/forms.pdf
as_clerk quvela-batch xj dump > "$out/xj-table.tsv"
# The written-back roster must read back with the new figures: import it again and
# compare the written fields (new grade, amount, supplement and the increases). The new
# total is the roster's own formula, recomputed on writing; the back pay is for the
# forms only.
as_clerk quvela-batch xj import --workbook /home/clerk/xj-roster.xlsx --rows 7-30
as_clerk quvela-batch xj dump > "$out/xj-table-reread.tsv"
written=1,2,20,21,22,24,25,26
cmp <(cut -f"$written" "$out/xj-table.tsv") <(cut -f"$written" "$out/xj-table-reread.tsv")
echo "the written-back roster reads back with the adjusted figures"
cp "$root/home/clerk/forms.pdf" "$out/forms.pdf"
pdfinfo "$out/forms.pdf" | grep -E '^(Pages|Page size)' || true
echo "the clerk's data folder:"
in_root ls -la /home/clerk/.local/share/Quvela
for f in xjgz.ini xjgz.db 使用说明.txt; do
  [ -f "$root/home/clerk/.local/share/Quvela/$f" ] || { echo "missing in the data folder: $f" >&2; exit 1; }
done
extra=$(in_root find /usr -name 'xjgz*')
[ -z "$extra" ] || { echo "files written beside the program: $extra" >&2; exit 1; }
done_step

step "the launcher from the menu entry's command, under Xvfb"
in_root apt-get install -y -q --no-install-recommends xvfb xauth
cp "$grab" "$root/usr/local/bin/grab-screen"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/quvela.desktop" | head -n1 | sed 's/ *%[fFuUdDnNickvm]//g')
echo "Exec=$exec_line"
# A desktop session gives its user a runtime folder; so does this one.
clerk_id=$(in_root id -u clerk)
install -d -m 0700 -o "$clerk_id" -g "$clerk_id" "$root/run/user/$clerk_id"
as_clerk XDG_RUNTIME_DIR="/run/user/$clerk_id" xvfb-run -a -s "-screen 0 1024x768x24" sh -c "
  $exec_line & app=\$!
  sleep 6
  /usr/local/bin/grab-screen /home/clerk/launcher.png
  shot=\$?
  kill \$app 2>/dev/null
  exit \$shot"
cp "$root/home/clerk/launcher.png" "$out/launcher.png"
rm -f "$root/usr/local/bin/grab-screen"
done_step

step "removing the package keeps the clerk's data folder"
in_root apt-get purge -y -q quvela
if [ -e "$root/usr/bin/quvela" ] || [ -e "$root/usr/share/quvela" ]; then
  echo "the package left files behind" >&2; exit 1
fi
in_root ls -la /home/clerk/.local/share/Quvela
for f in xjgz.ini xjgz.db 使用说明.txt; do
  [ -f "$root/home/clerk/.local/share/Quvela/$f" ] || { echo "lost with the package: $f" >&2; exit 1; }
done
done_step

echo
echo "proved; pictures and files in $out"
