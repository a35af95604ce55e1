/*
 * Splits 0 .. letzte into 64-byte pages and runs the page-wise bus steps over them: finding the
 * pages that differ, writing them, and reading them back. Reads go through a Leseanzeige that
 * shifts each piece's positions by its start address, so every step's progress runs over the same
 * device addresses and the status line changes every hundred addresses. Bytes read always land in
 * `geraet` at their own address, which is where the verify and the report on differing entries
 * look for them.
 */
#include "seiten.h"

#include <algorithm>
#include <string>

#include "leseanzeige.h"
#include "statustexte.h"

namespace varnok {

namespace {

// The most pages read in one go while they agree: enough that the cost of
// addressing vanishes, few enough that a change is soon followed by probing.
constexpr std::size_t LaengsterLauf = 16;

bool gleich(const Puffer& geraet, const Puffer& bild, int ab, int ende)
{
    // An empty range counts as equal.
    return std::equal(geraet.begin() + ab, geraet.begin() + ende, bild.begin() + ab);
}

void lies(Eeprom& eeprom, Puffer& geraet, int ab, int ende, Leseanzeige& anzeige)
{
    // beginne must come first, so that a position reported from 0 maps to device address `ab`.
    anzeige.beginne(ab);
    eeprom.leseBereich(static_cast<std::uint16_t>(ab), &geraet[static_cast<std::size_t>(ab)],
                       static_cast<std::size_t>(ende - ab), anzeige);
}

}  // namespace

std::vector<Seite> seitenBis(int letzte)
{
    std::vector<Seite> seiten;
    // For letzte = 129: {0, 64}, {64, 128}, {128, 130}; each `ende` is exclusive.
    for (int ab = 0; ab <= letzte; ab += SeitenGroesse)
        seiten.push_back({ab, std::min(ab + SeitenGroesse, letzte + 1)});
    return seiten;
}

std::vector<Seite> abweichendeSeiten(Eeprom& eeprom, const Puffer& bild, int letzte, Puffer& geraet,
                                     Fortschritt& fortschritt)
{
    // Agreeing pages are read in runs that grow up to LaengsterLauf. After a
    // page that differs, the next one is first asked for its first byte
    // alone: an erased or rewritten device then costs a few bytes a page.
    const auto seiten = seitenBis(letzte);
    std::vector<Seite> abweichend;
    Leseanzeige anzeige(fortschritt, statusLesen);
    anzeige.maximum(letzte);
    std::size_t lauf = 1;
    // The first page starts with a probe of its first byte.
    bool proben = true;
    for (std::size_t i = 0; i < seiten.size();) {
        if (proben) {
            const Seite& s = seiten[i];
            lies(eeprom, geraet, s.ab, s.ab + 1, anzeige);
            // A first byte that differs settles the page without reading the rest.
            if (!gleich(geraet, bild, s.ab, s.ab + 1)) {
                abweichend.push_back(s);
                ++i;
                continue;
            }
            // After an agreeing probe, the runs start again at one page.
            proben = false;
            lauf = 1;
        }
        // The run is cut to the pages left; while pages agree it grows 1, 2, 4, 8, 16, 16, ….
        const std::size_t n = std::min(lauf, seiten.size() - i);
        const int ab = seiten[i].ab;
        lies(eeprom, geraet, ab, seiten[i + n - 1].ende, anzeige);
        for (std::size_t k = i; k < i + n; ++k) {
            // Every differing page in the run is recorded, but only the run's last page decides
            // whether probing resumes.
            proben = !gleich(geraet, bild, seiten[k].ab, seiten[k].ende);
            if (proben)
                abweichend.push_back(seiten[k]);
        }
        lauf = std::min(lauf * 2, LaengsterLauf);
        i += n;
    }
    return abweichend;
}

std::vector<Seite> abweichendeSeiten(const Puffer& geraet, const Puffer& bild, int letzte)
{
    std::vector<Seite> abweichend;
    for (const Seite& s : seitenBis(letzte))
        if (!gleich(geraet, bild, s.ab, s.ende))
            abweichend.push_back(s);
    return abweichend;
}

void schreibeSeiten(Eeprom& eeprom, const Puffer& bild, const std::vector<Seite>& seiten, int letzte,
                    Fortschritt& fortschritt)
{
    const int n = static_cast<int>(seiten.size());
    // With no pages, maximum() is never called, so a step with nothing to do leaves the progress
    // untouched.
    if (n == 0)
        return;
    fortschritt.maximum(letzte);
    for (int i = 0; i < n; ++i) {
        const Seite& s = seiten[static_cast<std::size_t>(i)];
        fortschritt.status(statusSeite(i + 1, n));
        fortschritt.verarbeiteNachrichten();
        eeprom.schreibeSeite(static_cast<std::uint16_t>(s.ab), &bild[static_cast<std::size_t>(s.ab)],
                             static_cast<std::size_t>(s.ende - s.ab));
        // After each page the bar jumps to that page's last address.
        fortschritt.position(s.ende - 1);
    }
}

std::optional<int> pruefeSeiten(Eeprom& eeprom, const Puffer& bild, const std::vector<Seite>& seiten, int letzte,
                                Puffer& geraet, Fortschritt& fortschritt)
{
    if (seiten.empty())
        return std::nullopt;
    Leseanzeige anzeige(fortschritt, statusPruefen);
    anzeige.maximum(letzte);
    for (std::size_t i = 0; i < seiten.size();) {
        std::size_t j = i + 1;
        // Adjoining pages are read together: {0, 64}, {64, 128}, {192, 256} become the reads 0 ..
        // 128 and 192 .. 256.
        while (j < seiten.size() && seiten[j].ab == seiten[j - 1].ende)
            ++j;
        lies(eeprom, geraet, seiten[i].ab, seiten[j - 1].ende, anzeige);
        i = j;
    }
    // The comparison waits until all pages are read and reports the lowest address in page order.
    for (const Seite& s : seiten) {
        const auto ende = geraet.begin() + s.ende;
        const auto abweichung = std::mismatch(geraet.begin() + s.ab, ende, bild.begin() + s.ab).first;
        if (abweichung != ende)
            return static_cast<int>(abweichung - geraet.begin());
    }
    return std::nullopt;
}

}  // namespace varnok
