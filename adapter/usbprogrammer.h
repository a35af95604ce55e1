#pragma once

#include <string>
#include <vector>

#include "adaptersuche.h"
#include "usb.h"

namespace varnok {

// What a USB programmer kind says of itself in the parts all of them share:
// choosing one by bus and device number as lsusb shows them, the refusals
// at opening and the listing for the search.
struct UsbProgrammerArt {
    const char* name;        // before the ':' of --device, "ch341"
    const char* wort;        // in messages, "CH341A"
    const char* fundText;    // as the search lists it, "CH341A-Programmer an USB"
    const char* keinerDa;    // why none is found and how to check, after "kein "
    const char* regel;       // its udev rule, "60-varnok-ch341.rules"
    const char* treiber;     // the kernel's serial driver that may hold it, "ch341"
    bool (*passt)(const UsbGeraet& geraet);
};

// "1-7" for bus 1, device 7, as lsusb counts.
std::string usbStelle(const UsbGeraet& geraet);
// Reads "1-7" into bus 1, device 7; false where the text is no such pair.
bool liesUsbStelle(const std::string& rest, int& bus, int& adresse);
// Checks the text after "<name>:" at parse time; throws GeraeteFehler.
void pruefeUsbStelle(const UsbProgrammerArt& art, const std::string& text, const std::string& rest);

// The devices of this kind among `alle`, which listing gave with `fehler`.
// Throws GeraeteFehler when USB could not be searched.
std::vector<UsbGeraet> usbProgrammer(const UsbProgrammerArt& art, UsbFehler fehler,
                                     const std::vector<UsbGeraet>& alle);
// The one `rest` names ("" the first, "1-7" bus 1, device 7); throws
// GeraeteFehler saying what is there instead.
UsbGeraet waehleUsbProgrammer(const UsbProgrammerArt& art, const std::vector<UsbGeraet>& boards,
                              const std::string& rest);
// Adds the programmers `boards` lists, each with the fix where this user may
// not open it; where listing failed, its message as a hint.
void findeUsbProgrammer(const UsbProgrammerArt& art, std::vector<UsbGeraet> (*boards)(const Hardwarezugang&),
                        Suche& suche, Suchergebnis& ergebnis);

// What to do when this user may not open it.
std::string usbZugriffAbhilfe(const UsbProgrammerArt& art);
// The refusals of opening, device named first, fix last.
[[noreturn]] void usbNichtGeoeffnet(const UsbProgrammerArt& art, const std::string& bezeichnung,
                                    const UsbGeraet& geraet, UsbFehler fehler);
[[noreturn]] void usbTreiberHaelt(const UsbProgrammerArt& art, const std::string& bezeichnung, UsbFehler fehler);
[[noreturn]] void usbNichtBelegt(const std::string& bezeichnung, UsbFehler fehler);
// A transfer that failed in the middle of a command, as BusFehler.
[[noreturn]] void usbBusFehler(const UsbProgrammerArt& art, const std::string& bezeichnung, UsbFehler fehler,
                               unsigned warteMs);

}  // namespace varnok
