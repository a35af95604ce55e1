#include "vcdspur.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <QtGlobal>

#include <cerrno>

#include "fehler/dateigrund.h"

namespace varnok {

namespace {
constexpr char SclKennung = '!';
constexpr char SdaKennung = '"';
constexpr std::int64_t ZugriffNs = 1000;

QByteArray wert(bool pegel, char kennung)
{
    return QByteArray(pegel ? "1" : "0") + kennung + '\n';
}
}  // namespace

VcdSpur::VcdSpur(const QString& pfad, Leitungen anfang) : pfad_(pfad), zustand_(anfang)
{
    // A pipe or a device is written as it is; a file is replaced only when
    // the new trace is complete.
    const QFileInfo info(pfad);
    if (info.exists() && !info.isFile())
        datei_ = std::make_unique<QFile>(pfad);
    else
        datei_ = std::make_unique<QSaveFile>(pfad);
    errno = 0;
    if (!datei_->open(QIODevice::WriteOnly))
        fehler(QStringLiteral("kann nicht angelegt werden, ") + dateiGrund(*datei_, errno));
    schreibe(QByteArrayLiteral("$version Varnok $end\n"
                               "$timescale 1 us $end\n"
                               "$scope module i2c $end\n"
                               "$var wire 1 ! SCL $end\n"
                               "$var wire 1 \" SDA $end\n"
                               "$upscope $end\n"
                               "$enddefinitions $end\n"
                               "#0\n"
                               "$dumpvars\n"));
    schreibe(wert(zustand_.scl, SclKennung) + wert(zustand_.sda, SdaKennung) + "$end\n");
}

VcdSpur::~VcdSpur()
{
    // Not closed: the command failed, and an older trace of that name stays.
    if (auto* ersatz = dynamic_cast<QSaveFile*>(datei_.get()))
        ersatz->cancelWriting();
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
    schreibe(text);
    letzterStempel_ = stempel;
    zustand_ = neu;
}

void VcdSpur::schreibe(const QByteArray& text)
{
    errno = 0;
    if (datei_->write(text) != text.size() && schreibGrund_.isEmpty())
        schreibGrund_ = dateiGrund(*datei_, errno);
}

void VcdSpur::schliesse()
{
    if (!datei_->isOpen())
        return;
    const std::int64_t stempel = std::max((ns_ + 500) / 1000, letzterStempel_) + 1;
    schreibe('#' + QByteArray::number(static_cast<qlonglong>(stempel)) + '\n');
    auto* ersatz = dynamic_cast<QSaveFile*>(datei_.get());
    errno = 0;
    if (ersatz) {
        if (!schreibGrund_.isEmpty())
            ersatz->cancelWriting();
        if (!ersatz->commit() && schreibGrund_.isEmpty())
            schreibGrund_ = dateiGrund(*ersatz, errno);
    } else {
        if (!datei_->flush() && schreibGrund_.isEmpty())
            schreibGrund_ = dateiGrund(*datei_, errno);
        datei_->close();
    }
    if (!schreibGrund_.isEmpty())
        fehler(QStringLiteral("kann nicht geschrieben werden, ") + schreibGrund_);
}

void VcdSpur::fehler(const QString& grund) const
{
    throw SpurFehler(QStringLiteral("Busspur-Datei %1: %2")
                         .arg(QDir::toNativeSeparators(pfad_), grund)
                         .toStdString(),
                     Fehlerort::inDatei(QFile::encodeName(pfad_).toStdString()));
}

}  // namespace varnok
