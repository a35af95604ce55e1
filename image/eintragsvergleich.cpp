#include "image/eintragsvergleich.h"

#include <algorithm>

#include "image/ansi.h"
#include "image/dekodierung.h"

namespace varnok {

namespace {

bool gleicherSatz(const Puffer& a, const Puffer& b, std::size_t k)
{
    const auto ab = k * SatzLaenge;
    return std::equal(a.begin() + ab, a.begin() + ab + SatzLaenge, b.begin() + ab);
}

std::string zitiert(const std::string& zeile)
{
    return "\"" + ansiZuText(zeile).toStdString() + "\"";
}

}  // namespace

std::vector<Eintragsunterschied> vergleicheEintraege(const Puffer& geraet, const Puffer& liste)
{
    const auto imGeraet = dekodiere(geraet);
    const auto inListe = dekodiere(liste);
    std::vector<Eintragsunterschied> unterschiede;
    for (std::size_t k = 0; k < std::max(imGeraet.size(), inListe.size()); ++k) {
        const bool beide = k < imGeraet.size() && k < inListe.size();
        if (beide && gleicherSatz(geraet, liste, k))
            continue;
        Eintragsunterschied u;
        u.nummer = static_cast<int>(k) + 1;
        if (k < imGeraet.size())
            u.geraet = imGeraet[k];
        if (k < inListe.size())
            u.liste = inListe[k];
        unterschiede.push_back(std::move(u));
    }
    return unterschiede;
}

std::string unterschiedsZeile(const Eintragsunterschied& unterschied)
{
    std::string zeile = "Eintrag " + std::to_string(unterschied.nummer) + ": ";
    if (!unterschied.liste)
        return zeile + "nur im EEPROM " + zitiert(*unterschied.geraet);
    if (!unterschied.geraet)
        return zeile + "nur in der Liste " + zitiert(*unterschied.liste);
    return zeile + "EEPROM " + zitiert(*unterschied.geraet) + ", Liste " + zitiert(*unterschied.liste);
}

std::string verschiedenText(std::size_t anzahl)
{
    if (anzahl == 0)
        return "EEPROM und Liste stimmen überein";
    return std::to_string(anzahl) + (anzahl == 1 ? " Eintrag verschieden" : " Einträge verschieden");
}

}  // namespace varnok
