/*
 * Turns each bus observer call into VCD value changes. Every port access advances a virtual clock
 * by 1 us, and each wait by its own length. zeige() writes a time stamp only when SCL or SDA
 * differ from the levels last written. When the wires give no levels of their own, SDA is rebuilt
 * from what the master drives and from whether the last read saw it low.
 */
#include "vcdspur.h"

#include <algorithm>

namespace varnok {

namespace {
// These identifiers must match the ones the header's $var lines declare.
constexpr char SclKennung = '!';
constexpr char SdaKennung = '"';
constexpr std::int64_t ZugriffNs = 1000;

QByteArray wert(bool pegel, char kennung)
{
    return QByteArray(pegel ? "1" : "0") + kennung + '\n';
}
}  // namespace

VcdSpur::VcdSpur(const QString& pfad, Leitungen anfang) : datei_(pfad, "Busspur-Datei"), zustand_(anfang)
{
    datei_.schreibe(QByteArrayLiteral("$version Varnok $end\n"
                                      "$timescale 1 us $end\n"
                                      "$scope module i2c $end\n"
                                      "$var wire 1 ! SCL $end\n"
                                      "$var wire 1 \" SDA $end\n"
                                      "$upscope $end\n"
                                      "$enddefinitions $end\n"
                                      "#0\n"
                                      "$dumpvars\n"));
    datei_.schreibe(wert(zustand_.scl, SclKennung) + wert(zustand_.sda, SdaKennung) + "$end\n");
}

void VcdSpur::geschrieben(const Zweidraht& leitungen, Leitungen master)
{
    ns_ += ZugriffNs;
    master_ = master;
    // Once the master pulls SDA, an earlier read says nothing any more.
    if (!master.sda)
        gelesenTief_ = false;
    if (const auto draht = leitungen.draht()) {
        zeige(*draht);
        return;
    }
    zeige({master.scl, master.sda && !gelesenTief_});
}

void VcdSpur::gelesen(const Zweidraht& leitungen, bool sdaHoch)
{
    ns_ += ZugriffNs;
    if (const auto draht = leitungen.draht()) {
        zeige(*draht);
        return;
    }
    // If the master has released SDA and a read still sees it low, another party pulls it low;
    // that state stays until the master pulls SDA itself.
    gelesenTief_ = master_.sda && !sdaHoch;
    zeige({master_.scl, master_.sda && !gelesenTief_});
}

void VcdSpur::gewartet(std::chrono::nanoseconds dauer)
{
    ns_ += dauer.count();
}

void VcdSpur::zeige(Leitungen neu)
{
    if (neu.scl == zustand_.scl && neu.sda == zustand_.sda)
        return;
    // Rounded to whole us, yet never two edges on one stamp.
    const std::int64_t stempel = std::max((ns_ + 500) / 1000, letzterStempel_ + 1);
    QByteArray text = '#' + QByteArray::number(static_cast<qlonglong>(stempel)) + '\n';
    if (neu.scl != zustand_.scl)
        text += wert(neu.scl, SclKennung);
    if (neu.sda != zustand_.sda)
        text += wert(neu.sda, SdaKennung);
    datei_.schreibe(text);
    letzterStempel_ = stempel;
    zustand_ = neu;
}

void VcdSpur::schliesse()
{
    if (!datei_.offen())
        return;
    // Adding one after the max puts the closing stamp strictly after the last edge: ns_ 3,000 with
    // last stamp 3 gives 4.
    const std::int64_t stempel = std::max((ns_ + 500) / 1000, letzterStempel_) + 1;
    datei_.schreibe('#' + QByteArray::number(static_cast<qlonglong>(stempel)) + '\n');
    datei_.schliesse();
}

}  // namespace varnok
