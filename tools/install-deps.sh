#!/bin/sh
# Installs what building, running and testing Varnok need on Debian 12, where
# missing: the build dependencies of debian/control, with build-essential, as
# dpkg-buildpackage checks them, and the packages of tools/test-deps.
set -eu
cd "$(dirname "$0")/.."
fehlt=""
# shellcheck disable=SC2013  # one package a word
for p in $(sed 's/#.*//' tools/test-deps); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlt="$fehlt $p"
done
# dpkg-checkbuilddeps (dpkg-dev, part of build-essential) asks what dpkg-buildpackage will.
bau=ok
command -v dpkg-checkbuilddeps >/dev/null 2>&1 && dpkg-checkbuilddeps >/dev/null 2>&1 || bau=fehlt
[ -z "$fehlt" ] && [ "$bau" = ok ] && exit 0
als_root=""
[ "$(id -u)" -eq 0 ] || als_root=sudo
# Through env, since sudo drops the caller's environment.
apt="$als_root env DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends"
$apt update
[ "$bau" = ok ] || $apt build-dep ./
# shellcheck disable=SC2086
[ -z "$fehlt" ] || $apt install $fehlt
