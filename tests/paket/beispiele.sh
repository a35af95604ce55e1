#!/bin/bash
# The README's examples, run as documented: each ```sh block after a line
# `<!-- run: NAME -->` runs in one temporary folder (with the project's doc/,
# varnok-cli on the PATH, a home of its own), in the order they stand; each
# ```text block after `<!-- output: NAME OPTIONS -->` must be what the run
# NAME printed, shortened as OPTIONS say:
#   bytes=N  hex bytes after the first N of a line become " ..."
#   lines=N  the first N lines, then a line "..."
#   trim     blanks at line ends dropped
#   about=N  the whole output has N lines, give or take 2 %
# Arguments: the folder with varnok-cli, the README.
set -u
programme=$(cd "$1" && pwd)
readme=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
quelle=$(dirname "$readme")
if ! command -v sigrok-cli >/dev/null 2>&1; then
    echo "sigrok-cli not installed"
    exit 77
fi

arbeit=$(mktemp -d)
trap 'rm -rf "$arbeit"' EXIT
mkdir "$arbeit/bloecke" "$arbeit/lauf" "$arbeit/lauf/home"
cp -r "$quelle/doc" "$arbeit/lauf/doc"

# Splits the README into bloecke/N.art (a marker line) and N.inhalt (its block).
awk -v ziel="$arbeit/bloecke" '
    /^<!-- (run|output): .* -->$/ { marke = $0; next }
    marke != "" && /^```/ && !drin { drin = 1; n++; datei = sprintf("%s/%03d", ziel, n)
                                     print marke > (datei ".art"); next }
    drin && /^```$/ { drin = 0; marke = ""; next }
    drin { print > (datei ".inhalt") }
    !drin && !/^$/ { marke = "" }
' "$readme"

kuerze() {
    local bytes=0 zeilen=0 trim=0 etwa=0 opt
    for opt in "$@"; do
        case $opt in
            bytes=*) bytes=${opt#bytes=} ;;
            lines=*) zeilen=${opt#lines=} ;;
            trim) trim=1 ;;
            about=*) etwa=${opt#about=} ;;
            *) echo "unknown option $opt" >&2; return 1 ;;
        esac
    done
    awk -v bytes="$bytes" -v zeilen="$zeilen" -v trim="$trim" -v etwa="$etwa" '
        zeilen && NR > zeilen { if (!gekuerzt) print "..."; gekuerzt = 1; next }
        {
            if (trim) sub(/ +$/, "")
            # "...: 44 42 30 ..." keeps its first bytes.
            if (bytes && match($0, /: ([0-9A-F][0-9A-F] )+[0-9A-F][0-9A-F]$/)) {
                kopf = substr($0, 1, RSTART + 1)
                n = split(substr($0, RSTART + 2), b, " ")
                if (n > bytes) {
                    $0 = kopf
                    for (i = 1; i <= bytes; i++) $0 = $0 b[i] " "
                    $0 = $0 "..."
                }
            }
            print
        }
        END {
            if (etwa && (NR < etwa * 0.98 || NR > etwa * 1.02)) {
                print "has " NR " lines, not about " etwa
                exit 1
            }
        }'
}

fehler=0
laeufe=0
vergleiche=0
for marke in "$arbeit"/bloecke/*.art; do
    block=${marke%.art}
    read -r _ art name optionen < "$marke"
    art=${art%:}
    optionen=${optionen%-->}
    name=${name% -->}
    inhalt=$block.inhalt
    [ -f "$inhalt" ] || : > "$inhalt"
    case $art in
        run)
            laeufe=$((laeufe + 1))
            if ! (cd "$arbeit/lauf" && env -u XDG_DATA_HOME HOME="$arbeit/lauf/home" PATH="$programme:$PATH" \
                    bash -e "$inhalt" > "$arbeit/$name.aus" 2> "$arbeit/$name.err"); then
                echo "run $name failed:"
                cat "$arbeit/$name.err"
                fehler=1
            fi
            ;;
        output)
            vergleiche=$((vergleiche + 1))
            if [ ! -f "$arbeit/$name.aus" ]; then
                echo "output $name: no run of that name before it"
                fehler=1
                continue
            fi
            # shellcheck disable=SC2086  # the options are words
            if ! kuerze $optionen < "$arbeit/$name.aus" > "$arbeit/$name.soll" 2>&1; then
                echo "output $name: $(tail -1 "$arbeit/$name.soll")"
                fehler=1
                continue
            fi
            if ! diff -u --label "README ($name)" --label "program ($name)" "$inhalt" "$arbeit/$name.soll"; then
                fehler=1
            fi
            ;;
    esac
done
if [ "$laeufe" -eq 0 ] || [ "$vergleiche" -eq 0 ]; then
    echo "no marked examples found in $readme"
    fehler=1
fi
exit $fehler
