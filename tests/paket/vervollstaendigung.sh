#!/bin/bash
# What Tab offers for varnok-cli in a bash with bash-completion and the
# completion file loaded. Arguments: the folder with varnok-cli, the file.
# Not `set -u`: bash-completion's own functions read unset variables.
programme=$(cd "$1" && pwd)
skript=$2
rahmen=/usr/share/bash-completion/bash_completion
if [ ! -r "$rahmen" ]; then
    echo "bash-completion not installed"
    exit 77
fi
# shellcheck disable=SC1090
. "$rahmen"
# shellcheck disable=SC1090
. "$skript"

arbeit=$(mktemp -d)
trap 'rm -rf "$arbeit"' EXIT
# The simulator's default file lies in $HOME: `varnok-cli adapter` offers it.
export HOME=$arbeit PATH=$programme:$PATH
cd "$arbeit" || exit 1
touch liste.csv ALT.CSV notiz.txt spur.vcd
mkdir ordner

# The words as bash splits them (a ':' is a word of its own), '' for an empty
# one; the last is completed. Prints the offers, sorted, on one line.
angebote() {
    COMP_WORDS=("${@/#\'\'/}")
    COMP_CWORD=$(($# - 1))
    COMP_LINE=$(printf '%s' "${COMP_WORDS[@]}")
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _varnok_cli varnok-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' '
}

fehler=0
while IFS='|' read -r soll woerter; do
    [ -z "$soll" ] && continue
    # shellcheck disable=SC2086  # the words are split on purpose
    ist=$(angebote $woerter)
    if [ "$ist" != "$soll" ]; then
        # shellcheck disable=SC1111  # German quotes, meant
        echo "varnok-cli ${woerter#varnok-cli }: erwartet „$soll“, bekommen „$ist“"
        fehler=1
    fi
done <<TABELLE
adapter backups check diff dump read restore verify write|varnok-cli ''
check|varnok-cli ch
ALT.CSV liste.csv ordner|varnok-cli check ''
ALT.CSV liste.csv ordner|varnok-cli --device none --takt 400k write --fast ''
--device|varnok-cli --dev
--fast|varnok-cli write --f --all --fa
--utf8|varnok-cli read -o x --ut
100k 1m 20k 400k 750k|varnok-cli --takt ''
ordner spur.vcd|varnok-cli --trace ''
ALT.CSV liste.csv notiz.txt ordner spur.vcd|varnok-cli read -o ''
sim: sim:$arbeit/varnok-eeprom.bin|varnok-cli --device sim
ch341 ch347|varnok-cli --device ch
ch347|varnok-cli --device ch347
ft232h|varnok-cli --device f
ALT.CSV liste.csv notiz.txt ordner spur.vcd|varnok-cli --device sim :
liste.csv|varnok-cli --device sim : li
TABELLE
exit $fehler
