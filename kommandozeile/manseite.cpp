// Writes a man page from its template, with the device kinds, the --trace and
// --takt texts and varnok-cli's commands taken from the tables that --device, --help, the messages and the
// dispatch read, so the page can't drift from the program. Run by the build:
// varnok-manseite VORLAGE AUSGABE.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "adapter/geraetearten.h"
#include "kommandozeile/befehlstabelle.h"
#include "geraetewahl/geraetewahl.h"

namespace {

// roff reads '-' as a hyphen and a leading '.' or '\'' as a request.
std::string roff(const std::string& text)
{
    std::string aus;
    for (char c : text) {
        if (c == '-' || c == '\\')
            aus += '\\';
        aus += c;
    }
    return aus;
}

std::string geraeteartenListe()
{
    std::string liste = ".RS\n";
    for (const varnok::Geraeteart& art : varnok::geraetearten())
        liste += ".TP\n.B " + roff(art.form) + "\n" + roff(art.beschreibung) + ".\n";
    return liste + ".RE";
}

bool istGross(unsigned char c)
{
    // The argument names: LISTE, ABBILD, SICHERUNG (UTF-8 umlauts count too).
    return (c >= 'A' && c <= 'Z') || c >= 0x80;
}

// "write [--fast [--all]] LISTE": names of arguments in italics, the rest
// that is not a bracket in bold.
std::string aufrufZeile(const std::string& aufruf)
{
    std::string zeile;
    for (std::size_t i = 0; i < aufruf.size();) {
        const char c = aufruf[i];
        if (c == '[' || c == ']' || c == ' ') {
            zeile += c;
            ++i;
            continue;
        }
        std::size_t ende = aufruf.find_first_of("[] ", i);
        if (ende == std::string::npos)
            ende = aufruf.size();
        const std::string wort = aufruf.substr(i, ende - i);
        const bool gross = std::all_of(wort.begin(), wort.end(), [](char z) { return istGross(static_cast<unsigned char>(z)); });
        zeile += (gross ? "\\fI" : "\\fB") + roff(wort) + "\\fR";
        i = ende;
    }
    return zeile;
}

std::string befehlsUebersicht()
{
    std::string liste;
    for (const auto& kommando : kommandos())
        liste += std::string(liste.empty() ? "" : ".br\n") + ".B varnok\\-cli\n.RI [ OPTIONEN ]\n" +
                 aufrufZeile(kommando.aufruf) + "\n";
    return liste.substr(0, liste.size() - 1);
}

// Every command has its paragraph under BEFEHLE, ".TP" then ".B name" or ".BI name".
std::string fehlenderBefehl(const std::string& text)
{
    for (const auto& kommando : kommandos()) {
        const std::string name = kommando.name;
        const bool da = text.find("\n.TP\n.B " + name) != std::string::npos ||
                        text.find("\n.TP\n.BI " + name) != std::string::npos ||
                        text.find("\n.TP\n.BI \"" + name) != std::string::npos;
        if (!da)
            return name;
    }
    return {};
}

bool ersetze(std::string& text, const std::string& marke, const std::string& inhalt)
{
    const auto stelle = text.find(marke);
    if (stelle == std::string::npos)
        return false;
    text.replace(stelle, marke.size(), inhalt);
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::cerr << "Aufruf: varnok-manseite VORLAGE AUSGABE\n";
        return 2;
    }
    std::ifstream vorlage(argv[1]);
    std::stringstream inhalt;
    inhalt << vorlage.rdbuf();
    if (!vorlage) {
        std::cerr << argv[1] << ": nicht lesbar\n";
        return 1;
    }
    std::string text = inhalt.str();
    if (!ersetze(text, "@GERAETEARTEN@", geraeteartenListe())) {
        std::cerr << argv[1] << ": @GERAETEARTEN@ fehlt\n";
        return 1;
    }
    // Only varnok-cli's page lists the commands.
    if (ersetze(text, "@BEFEHLE@", befehlsUebersicht())) {
        const std::string fehlt = fehlenderBefehl(text);
        if (!fehlt.empty()) {
            std::cerr << argv[1] << ": BEFEHLE beschreibt " << fehlt << " nicht\n";
            return 1;
        }
    }
    // The texts --help gives for --trace and --takt, where the page asks for them.
    for (const auto& [platz, hilfe] : {std::pair{std::string("@SPUR@"), Geraetewahl::spurHilfe()},
                                       std::pair{std::string("@TAKT@"), Geraetewahl::taktHilfe()}})
        ersetze(text, platz, roff(hilfe.toStdString()));
    std::ofstream ausgabe(argv[2], std::ios::binary | std::ios::trunc);
    ausgabe << text;
    ausgabe.close();
    if (!ausgabe) {
        std::cerr << argv[2] << ": nicht schreibbar\n";
        return 1;
    }
    return 0;
}
