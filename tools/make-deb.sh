#!/bin/sh
# Builds the Debian package dist/varnok_VERSION_ARCH.deb from a Release build
# and checks it with lintian (failing on errors). The package holds whatever
# `cmake --install` installs, plus the copyright file and the changelog from
# packaging/debian/; its Depends are computed from the binaries.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
umask 022

bau=build-deb
arbeit=$bau/debian        # laid out as dpkg's tools expect a source tree's debian/
paket=$arbeit/varnok      # the package's files
version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/debian/changelog -S Timestamp)
export SOURCE_DATE_EPOCH

# Debian's hardening flags; CMake reads CXXFLAGS and LDFLAGS, not CPPFLAGS.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g dpkg-buildflags --export=sh)"
# shellcheck disable=SC2153  # CPPFLAGS comes from the eval
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"
cmake -S . -B "$bau" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DVARNOK_SANITIZE=OFF -DVARNOK_TESTS=OFF -DVARNOK_BENCH=OFF
cmake --build "$bau" -j"$(nproc)"

projekt=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$bau/CMakeCache.txt")
if [ "${version%-*}" != "$projekt" ]; then
    echo "make-deb: packaging/debian/changelog nennt $version, CMakeLists.txt aber $projekt" >&2
    exit 1
fi

rm -rf "$arbeit"
mkdir -p "$arbeit"
cp packaging/debian/control packaging/debian/changelog "$arbeit/"
DESTDIR="$(pwd)/$paket" cmake --install "$bau"
find "$paket/usr/share/man" -type f ! -name '*.gz' -exec gzip -9n {} +
doku=$paket/usr/share/doc/varnok
mkdir -p "$doku"
cp packaging/debian/copyright "$doku/"
gzip -9nc packaging/debian/changelog >"$doku/changelog.Debian.gz"
mkdir -p "$paket/usr/share/lintian/overrides"
cp packaging/debian/varnok.lintian-overrides "$paket/usr/share/lintian/overrides/varnok"

# Every installed program and library: stripped as Debian does, and its
# libraries give the Depends.
elf=$(cd "$bau" && find debian/varnok -type f -exec sh -c 'head -c 4 "$1" | grep -q ELF' sh {} \; -print)
mkdir -p "$paket/DEBIAN"
# shellcheck disable=SC2086
(cd "$bau" && strip --remove-section=.comment --remove-section=.note $elf && dpkg-shlibdeps $elf)
(cd "$bau" && dpkg-gencontrol -Pdebian/varnok)
(cd "$paket" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z | xargs -0 md5sum) \
    >"$paket/DEBIAN/md5sums"
# Whatever goes to /etc is the administrator's to change: a conffile.
if [ -d "$paket/etc" ]; then
    (cd "$paket" && find etc -type f -printf '/%p\n' | LC_ALL=C sort) >"$paket/DEBIAN/conffiles"
fi

mkdir -p dist
deb=dist/varnok_${version}_$(dpkg --print-architecture).deb
dpkg-deb --root-owner-group -Zxz --build "$paket" "$deb"
lintian --fail-on error "$deb"
echo "make-deb: $deb"
