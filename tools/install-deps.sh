#!/bin/sh
# Installs what building and testing Varnok needs on Debian 12, if it is missing.
set -eu
pakete="cmake make g++ qt6-base-dev qt6-translations-l10n libgtest-dev libgmock-dev fonts-dejavu-core
        libqt6svg6 sigrok-cli desktop-file-utils dpkg-dev lintian pkg-config libusb-1.0-0-dev
        libftdi1-dev debhelper appstream bash-completion umockdev libumockdev-dev"
fehlt=""
for p in $pakete; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlt="$fehlt $p"
done
[ -z "$fehlt" ] && exit 0
als_root=""
[ "$(id -u)" -eq 0 ] || als_root=sudo
export DEBIAN_FRONTEND=noninteractive
$als_root apt-get update -q
# shellcheck disable=SC2086
$als_root apt-get install -y -q --no-install-recommends $fehlt
