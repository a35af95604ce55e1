#!/bin/sh
# Installs what is missing, builds Varnok and starts it on the simulated EEPROM
# kept in $VARNOK_SIM (default: ~/varnok-eeprom.bin).
set -eu
cd "$(dirname "$0")/.."
# The window needs a display; say so before minutes of building, not after.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # root has no sudo on a minimal Debian, and needs none.
    als_root="sudo "
    [ "$(id -u)" -eq 0 ] && als_root=""
    cat >&2 <<TEXT
setup-and-run.sh: Kein Bildschirm (\$DISPLAY und \$WAYLAND_DISPLAY sind leer),
das Fenster kann hier nicht erscheinen. Ohne Desktop geht es so:
  - mit einem Bildschirm am eigenen Rechner: ssh -X zu dieser Maschine, dann
    tools/setup-and-run.sh
  - auf einem virtuellen Bildschirm (zu sehen ist nichts, Strg+C beendet):
    ${als_root}apt-get install xvfb && xvfb-run -a tools/setup-and-run.sh
Ohne Fenster: tools/setup-and-test.sh baut alles und prüft es, danach
arbeitet build-test/kommandozeile/varnok-cli auf dem simulierten EEPROM.
TEXT
    exit 1
fi
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVARNOK_TESTS=OFF -DVARNOK_BENCH=OFF
cmake --build build -j"$(nproc)"
exec build/fenster/varnok --device "sim:${VARNOK_SIM:-$HOME/varnok-eeprom.bin}" "$@"
