#!/bin/sh
# The folders' layers, top to bottom: an include may only run to its own
# folder or one further down, so none runs upward and none closes a circle;
# only the window's room includes QtWidgets.
# Usage: schichten.sh SOURCE_DIR QTWIDGETS_INCLUDE_DIR
cd "$1" || exit 2
widgets=$2
schichten="fenster kommandozeile geraetewahl geraet sicherungen eeprom adapter spur bus sim image datei fehler"
rang() {
    i=0
    for s in $schichten; do
        [ "$s" = "$1" ] && { echo $i; return; }
        i=$((i + 1))
    done
    echo -1
}
fehler=0
for von in $schichten; do
    r_von=$(rang "$von")
    for nach in $(grep -ho '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z0-9_]*/' "$von"/*.h "$von"/*.cpp 2>/dev/null |
                  sed 's/.*"\([a-z0-9_]*\)\//\1/' | sort -u); do
        r_nach=$(rang "$nach")
        if [ "$r_nach" -ge 0 ] && [ "$r_nach" -lt "$r_von" ]; then
            echo "aufwärts: $von -> $nach:"
            grep -ln "#[[:space:]]*include[[:space:]]*\"$nach/" "$von"/*.h "$von"/*.cpp | sed 's/^/    /'
            fehler=1
        fi
    done
    if [ "$von" != fenster ] && [ -d "$widgets" ]; then
        for kopf in $(grep -ho '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q[A-Za-z]*>' "$von"/*.h "$von"/*.cpp 2>/dev/null |
                      sed 's/.*<\(.*\)>/\1/' | sort -u); do
            if [ -e "$widgets/$kopf" ]; then
                echo "QtWidgets außerhalb des Fensters: $von nimmt <$kopf>"
                fehler=1
            fi
        done
        if grep -q 'Qt6::Widgets' "$von/CMakeLists.txt" 2>/dev/null; then
            echo "QtWidgets außerhalb des Fensters: $von/CMakeLists.txt"
            fehler=1
        fi
    fi
done
[ $fehler = 0 ] && echo "Schichten: $schichten"
exit $fehler
