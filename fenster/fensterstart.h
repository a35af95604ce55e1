#pragma once

#include <QStringList>
#include <memory>

#include "geraetewahl/adapterwahl.h"
#include "geraetewahl/geraetewahl.h"
#include "fenster/hauptunit.h"

namespace varnok {
class Dateischicht;
}

// The window's start-up from its command line. Started from a desktop menu,
// nobody sees stderr: every start-up failure is shown in a box as well.
struct Fensterstart {
    std::unique_ptr<Adapterwahl> adapter;  // the device in use; null when the command line can't be read
    std::unique_ptr<TFrmMain> fenster;     // null when the command line can't be read

    // Reads the command line, opens the device and shows the main window.
    // A device or trace file that can't be used is shown in a box once the
    // window is up, and the window goes on without a device: lists still load
    // and save. A command line that can't be read is shown in a box and gives
    // false, with no window: nobody knows what was asked for. --help and
    // --version print and end the program.
    // `einstellungen` keeps the adapter chosen in the menu.
    bool starte(const QStringList& argumente, const Geraetewahl::UhrFabrik& uhr, varnok::Dateischicht& dateien,
                QSettings& einstellungen, const varnok::Hardwarezugang& zugang = varnok::Hardwarezugang::echt());
};
