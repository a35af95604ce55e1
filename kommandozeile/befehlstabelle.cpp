/*
 * Holds the one table of varnok-cli's commands and derives from it the lookup by name, the joined
 * name list for messages and the Befehle block of --help. All three walk kommandos() in table
 * order, so the order of the rows is the order in help and in messages. Rows point at their bodies
 * from befehle.h, and a field a row leaves out, like schalter, keeps its default.
 */
#include "kommandozeile/befehlstabelle.h"

#include "kommandozeile/befehle.h"

namespace {

using A = Kommando::Argument;
using O = Kommando::Ausgabe;

// Where --help starts the description of a command.
constexpr std::size_t HilfeSpalte = 23;

}  // namespace

const std::vector<Kommando>& kommandos()
{
    // A function-local static is built once on the first call and lives until exit, so
    // findeKommando can hand out pointers into it that stay valid.
    static const std::vector<Kommando> tabelle{
        {"check", "check LISTE", "Liste laden und die Einträge zeigen", A::Liste, false, O::Keine, 1, befehlCheck},
        {"write", "write [--fast [--all]] LISTE", "Liste laden und in das EEPROM schreiben", A::Liste, true, O::Keine,
         1, befehlWrite, "fast all"},
        {"read", "read [-o LISTE [--utf8]]", "EEPROM auslesen; Einträge zeigen oder als Liste speichern", A::Keins,
         true, O::Freiwillig, 1, befehlRead, "utf8"},
        {"dump", "dump -o ABBILD", "EEPROM auslesen und die 32768 Bytes roh speichern", A::Keins, true, O::Noetig, 1,
         befehlDump},
        {"verify", "verify LISTE", "EEPROM mit der Liste vergleichen; „EEPROM stimmt mit der Liste überein.“ oder die erste Abweichung", A::Liste, true,
         O::Keine, 1, befehlVerify},
        {"diff", "diff LISTE", "EEPROM und Liste Eintrag für Eintrag vergleichen\n(Status 0 gleich, 1 verschieden, 2 Fehler)",
         A::Liste, true, O::Keine, 2, befehlDiff},
        {"backups", "backups", "die Sicherungen zeigen, die jedes Schreiben anlegt, die neueste zuerst", A::Keins,
         false, O::Keine, 1, befehlBackups},
        {"restore", "restore [SICHERUNG]",
         "die neueste oder die genannte Sicherung zurückschreiben und prüfen\n(sichert vorher, was sie ersetzt)",
         A::Freiwillig, true, O::Keine, 1, befehlRestore},
        {"adapter", "adapter", "die Adapter zeigen, die da sind, mit dem Text für --device", A::Keins, false, O::Keine,
         1, befehlAdapter},
    };
    return tabelle;
}

const Kommando* findeKommando(const QString& name)
{
    // Linear search with an exact, case-sensitive comparison; the first row with that name wins,
    // and an empty or unknown name gives null.
    for (const auto& kommando : kommandos())
        if (name == QLatin1String(kommando.name))
            return &kommando;
    return nullptr;
}

std::string kommandoNamen(const char* letztes)
{
    const auto& tabelle = kommandos();
    std::string namen;
    for (std::size_t i = 0; i < tabelle.size(); ++i) {
        // Rows are separated by a comma, but the last one gets the word `letztes` with spaces:
        // rows a, b, c and "und" give "a, b und c". One row gives only its name, and an empty
        // table an empty string.
        if (i > 0)
            namen += i + 1 == tabelle.size() ? std::string(" ") + letztes + " " : ", ";
        namen += tabelle[i].name;
    }
    return namen;
}

std::string kommandoHilfe()
{
    std::string hilfe = "Befehle:\n";
    const std::string einzug(HilfeSpalte, ' ');
    for (const auto& kommando : kommandos()) {
        // The call is indented two spaces and padded to column 23 so the descriptions line up; its
        // size counts bytes, and "  write [--fast [--all]] LISTE" is 30, so its description starts
        // on the next line after 23 spaces.
        const std::string aufruf = std::string("  ") + kommando.aufruf;
        // A long call gets a line of its own.
        hilfe += aufruf.size() < HilfeSpalte ? aufruf + std::string(HilfeSpalte - aufruf.size(), ' ')
                                             : aufruf + "\n" + einzug;
        // Copies the description byte by byte, turning each '\n' into a line break plus the
        // 23-space indent, so the later lines stay in the description column.
        for (const char* c = kommando.hilfe; *c; ++c)
            hilfe += *c == '\n' ? "\n" + einzug : std::string(1, *c);
        hilfe += "\n";
    }
    return hilfe;
}
