#!/usr/bin/env bash
# Makes the Debian package of Quvela from a Release build:
#   bash tools/package/deb.sh            -> build-release/quvela_<version>_amd64.deb
# Installs what building and packaging need (as root or through sudo), builds in
# build-release with JOBS parallel jobs (default 2), installs into a staging tree,
# computes the dependencies from the binaries with dpkg-shlibdeps, and checks the result
# with lintian, failing on its errors.
set -euo pipefail
cd "$(dirname "$0")/../.."
top=$PWD
build=${QUVELA_RELEASE_BUILD:-build-release}
jobs=${JOBS:-2}

step() { printf '== %s\n' "$*"; }
timed() {
  local name=$1; shift
  local start=$SECONDS
  "$@"
  printf '== %s took %d s\n' "$name" $((SECONDS - start))
}

install_tools() {
  tools/install-deps.sh
  local missing=()
  for p in dpkg-dev librsvg2-bin lintian; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

build_release() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUVELA_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$jobs"
}

version=
stage=
stage_tree() {
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  [ -n "$version" ] || { echo "deb.sh: no project version in $build/CMakeCache.txt" >&2; exit 1; }
  stage=$build/deb-stage
  rm -rf "$stage"
  DESTDIR=$top/$stage cmake --install "$build" --prefix /usr --strip >/dev/null
  local doc=$stage/usr/share/doc/quvela
  cp tools/package/copyright "$doc/copyright"
  # A native package's changelog, as dpkg and lintian expect it: compressed, no timestamp.
  sed "s/@VERSION@/$version/; s/@DATE@/$(date -R -d "@$(git log -1 --format=%ct 2>/dev/null || date +%s)")/" \
    tools/package/changelog.in | gzip -9n > "$doc/changelog.gz"
  # Files as a package ships them: readable by all, executable only where they run.
  find "$stage" -type d -exec chmod 0755 {} +
  find "$stage" -type f -exec chmod 0644 {} +
  chmod 0755 "$stage"/usr/bin/*
}

control() {
  local work=$build/deb-shlibdeps
  rm -rf "$work"
  mkdir -p "$work/debian"
  # dpkg-shlibdeps reads the package list of a source tree; a one-package stub serves.
  printf 'Source: quvela\n\nPackage: quvela\nArchitecture: amd64\n' > "$work/debian/control"
  local libs
  libs=$(cd "$work" && dpkg-shlibdeps -O -e"$top/$stage/usr/bin/quvela" -e"$top/$stage/usr/bin/quvela-batch" 2>&1 \
    | sed -n 's/^shlibs:Depends=//p')
  [ -n "$libs" ] || { echo "deb.sh: dpkg-shlibdeps found no libraries" >&2; exit 1; }
  rm -rf "$work"
  # Beyond the libraries: the fonts the forms name through fonts.conf, Qt's Chinese
  # dialogs and buttons, and fontconfig itself, which reads the aliases.
  local extra="fontconfig, fonts-noto-cjk, fonts-arphic-uming, fonts-arphic-ukai, fonts-dejavu-core, qt6-translations-l10n"
  local size
  size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
  mkdir -p "$stage/DEBIAN"
  sed -e "s/@VERSION@/$version/" -e "s/@DEPENDS@/$libs, $extra/" -e "s/@SIZE@/$size/" \
    tools/package/control.in > "$stage/DEBIAN/control"
  (cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
  chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
}

package() {
  deb=$build/quvela_${version}_amd64.deb
  dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
  echo "$deb"
}

check() {
  # Errors fail the build; warnings and notes are shown for whoever cares to read them.
  local out rc=0
  out=$(lintian --no-tag-display-limit "$deb" 2>&1) || rc=$?
  printf '%s\n' "$out"
  printf 'lintian: %d errors, %d warnings, %d notes\n' \
    "$(grep -c '^E:' <<<"$out" || true)" "$(grep -c '^W:' <<<"$out" || true)" "$(grep -c '^I:' <<<"$out" || true)"
  if grep -q '^E:' <<<"$out" || [ "$rc" -gt 1 ]; then
    echo "deb.sh: lintian found errors" >&2
    exit 1
  fi
}

timed "tools" install_tools
timed "release build" build_release
timed "staging" stage_tree
timed "dependencies" control
timed "package" package
timed "lintian" check
echo "package: $deb"
