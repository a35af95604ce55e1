// The FT232H's row: its opener, finder, clocks and how a remembered one is
// recognised. Not taken without --device: these chips also serve as serial
// adapters and in debuggers, and opening one takes it from the kernel's
// serial driver.
#include <memory>
#include <string>
#include <vector>

#include "adaptersuche.h"
#include "ft232hmaster.h"
#include "geraetearten.h"

namespace varnok {

namespace {

void pruefeFt232h(const std::string& text, const std::string& rest)
{
    pruefeUsbStelle(Ft232hProgrammer, text, rest);
}

std::unique_ptr<I2cMaster> oeffneFt232h(const Oeffnung& o)
{
    return std::make_unique<Ft232hMaster>(o.zugang.dienst<FtdiZugang>(), o.rest, o.takt, o.uhr, o.paketSpur);
}

void findeFt232h(Suche& suche, Suchergebnis& ergebnis)
{
    findeUsbProgrammer(
        Ft232hProgrammer, [](const Hardwarezugang& zugang) { return ft232hBoards(zugang.dienst<FtdiZugang>()); },
        suche, ergebnis);
}

// The chip's product and serial number as the kernel keeps them, "" where
// none is there: after plugging in or a reboot its bus and device number
// may belong to another FTDI chip, perhaps someone's serial adapter.
std::string chipKennung(const Hardwarezugang& zugang, const std::string& rest)
{
    int bus = 0;
    int adresse = 0;
    Systemaufrufe& system = zugang.dienst<Systemaufrufe>();
    const std::string ordner = "/sys/bus/usb/devices/";
    std::vector<std::string> namen;
    if (!liesUsbStelle(rest, bus, adresse) || system.verzeichnis(ordner.substr(0, ordner.size() - 1), namen) < 0)
        return {};
    const auto lies = [&](const std::string& name, const char* datei) {
        std::string text;
        if (system.liesText(ordner + name + "/" + datei, text) < 0)
            return std::string();
        return text.substr(0, text.find('\n'));
    };
    for (const auto& name : namen) {
        if (lies(name, "busnum") != std::to_string(bus) || lies(name, "devnum") != std::to_string(adresse))
            continue;
        const std::string serie = lies(name, "serial");
        return lies(name, "product") + (serie.empty() ? "" : " " + serie);
    }
    return {};
}

}  // namespace

extern const Geraeteart Ft232hArt;
const Geraeteart Ft232hArt =
    Artzeile()
        .name("ft232h")
        .form("ft232h")
        .beschreibung("FT232H/FT2232H/FT4232H an USB (I2C über MPSSE); einer von mehreren: ft232h:BUS-GERÄT wie "
                      "lsusb, etwa ft232h:1-7")
        .restFreiwillig()
        .pruefeRest(pruefeFt232h)
        .master(oeffneFt232h)
        .takte(Ft232hTakte)
        .paketSpur()
        .finde(findeFt232h)
        .wiedererkennen(chipKennung,
                        "Varnok öffnet den zuletzt gewählten FTDI-Chip %1 nicht von selbst: nach dem Einstecken "
                        "oder einem Neustart kann unter dieser Nummer ein anderer stecken, und dort ist jetzt „%2“");

}  // namespace varnok
