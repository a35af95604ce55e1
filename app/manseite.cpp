// Writes a man page from its template, with the device kinds taken from the
// table that --device, --help and the messages read, so the page can't drift
// from the program. Run by the build: varnok-manseite VORLAGE AUSGABE.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "adapter/geraetearten.h"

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
    const std::string marke = "@GERAETEARTEN@";
    const auto stelle = text.find(marke);
    if (stelle == std::string::npos) {
        std::cerr << argv[1] << ": " << marke << " fehlt\n";
        return 1;
    }
    text.replace(stelle, marke.size(), geraeteartenListe());
    std::ofstream ausgabe(argv[2], std::ios::binary | std::ios::trunc);
    ausgabe << text;
    ausgabe.close();
    if (!ausgabe) {
        std::cerr << argv[2] << ": nicht schreibbar\n";
        return 1;
    }
    return 0;
}
