#!/bin/sh
# Builds the Debian package with Debian's own tools (dpkg-buildpackage, dh
# with cmake, from debian/) and checks it with lintian --pedantic. The build
# runs in a copy under build-deb/, so that dpkg-buildpackage's results, which
# it puts beside the source tree, stay inside this one; the package ends up
# in dist/.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh

version=$(dpkg-parsechangelog -S Version)
projekt=$(sed -n 's/^project(Varnok VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ "${version%-*}" != "$projekt" ]; then
    echo "make-deb: debian/changelog nennt $version, CMakeLists.txt aber $projekt" >&2
    exit 1
fi

quelle=build-deb/varnok-$projekt
rm -rf build-deb
mkdir -p "$quelle"
tar -cf - --exclude=./.git --exclude='./build*' --exclude='./obj-*' --exclude=./dist . | tar -xf - -C "$quelle"
(cd "$quelle" && dpkg-buildpackage -us -uc -b)

mkdir -p dist
deb=dist/varnok_${version}_$(dpkg --print-architecture).deb
cp "build-deb/$(basename "$deb")" "$deb"
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb"
echo "make-deb: $deb"
