# bash completion for varnok-cli                          -*- shell-script -*-
# COMPREPLY=($(compgen ...)) and compgen -W '$(...)' are bash-completion's own idiom.
# shellcheck disable=SC2207,SC2016

_varnok_cli()
{
    local cur prev words cword
    # A device like sim:/pfad or ch341:1-7 is one word, colon and all.
    _init_completion -n : || return

    case $prev in
        -h | --help | -v | --version)
            return
            ;;
        --device)
            if [[ $cur == sim:* ]]; then
                # After sim: comes a file, and only files are offered.
                local datei=${cur#sim:}
                cur=$datei
                _filedir
                COMPREPLY=("${COMPREPLY[@]/#/sim:}")
                cur=sim:$datei
            else
                # The kinds, then what `varnok-cli adapter` finds now (its lines
                # begin with the --device text; notes begin with a capital).
                local geraete
                geraete="sim: none parport: ioport:0x378 i2c: ch341 ch347 ft232h $("$1" adapter 2>/dev/null |
                    awk '$1 ~ /^[a-z0-9]+(:|$)/ { print $1 }')"
                COMPREPLY=($(compgen -W "$geraete" -- "$cur"))
                [[ ${COMPREPLY-} == sim: ]] && compopt -o nospace 2>/dev/null
            fi
            __ltrim_colon_completions "$cur"
            return
            ;;
        --takt)
            COMPREPLY=($(compgen -W '20k 100k 400k 750k 1m' -- "$cur"))
            return
            ;;
        --trace)
            _filedir vcd
            return
            ;;
        -o | --output)
            _filedir
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
        return
    fi

    # The command is the first word that is neither an option nor its value.
    local befehl="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --device | --trace | --takt | -o | --output) ((i++)) ;;
            -*) ;;
            *)
                befehl=${words[i]}
                break
                ;;
        esac
    done

    case $befehl in
        "")
            COMPREPLY=($(compgen -W 'check write read dump verify diff adapter backups restore' -- "$cur"))
            ;;
        check | write | verify | diff)
            # Lists are .csv files in any letter case.
            _filedir '@([cC][sS][vV])'
            ;;
        restore)
            COMPREPLY=($(compgen -W "$("$1" backups 2>/dev/null | awk '{ print $1 }')" -- "$cur"))
            ;;
    esac
} &&
    complete -F _varnok_cli varnok-cli

# ex: filetype=sh
