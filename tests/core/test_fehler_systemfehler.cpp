#include "fehler/systemfehler.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace varnok {
namespace {

TEST(Systemfehler, EineWortwahlJeFehlernummer)
{
    struct Fall {
        int nr;
        const char* text;
    };
    const Fall faelle[] = {
        {EACCES, "Zugriff verweigert"},
        {-EACCES, "Zugriff verweigert"},
        {EPERM, "Operation nicht erlaubt"},
        {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
        {EISDIR, "ist ein Ordner"},
        {ENAMETOOLONG, "Dateiname zu lang"},
        {ENOSPC, "kein Platz mehr auf dem Datenträger"},
        {-EBUSY, "Gerät oder Ressource belegt"},
        {EREMOTEIO, "keine Antwort vom Gerät am Bus"},
        // Not in the table: the symbol, so the user can still look it up.
        {EADV, "Systemfehler EADV (Nr. 68)"},
        {4242, "unbekannter Systemfehler Nr. 4242"},
        {-4242, "unbekannter Systemfehler Nr. 4242"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(systemfehlerText(f.nr), f.text) << f.nr;
}

TEST(Systemfehler, KeineNummerDesSystemsBleibtOhneWorte)
{
    // Linux leaves a few numbers unused; strerrorname_np knows the rest.
    for (int nr = 1; nr <= EHWPOISON; ++nr) {
        if (::strerrorname_np(nr)) {
            EXPECT_EQ(systemfehlerText(nr).find("unbekannt"), std::string::npos) << nr;
        }
    }
}

}  // namespace
}  // namespace varnok
