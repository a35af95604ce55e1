#!/bin/sh
# Installs what is missing, builds Varnok and starts it on the simulated EEPROM
# kept in $VARNOK_SIM (default: ~/varnok-eeprom.bin).
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVARNOK_TESTS=OFF
cmake --build build -j"$(nproc)"
exec build/app/varnok --device "sim:${VARNOK_SIM:-$HOME/varnok-eeprom.bin}" "$@"
