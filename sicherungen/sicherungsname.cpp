/*
 * Names backup files and orders them. A numbered name carries the running number and the time. An
 * old name carries only the time, with an optional "_n" suffix. Sorting compares the number first,
 * and a time-only name counts as -1. It then compares the time text and last the suffix.
 */
#include "sicherungsname.h"

#include <QRegularExpression>
#include <algorithm>

namespace varnok {

namespace {

const QString Zeitform = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

const QRegularExpression& nummeriert()
{
    // At most 18 digits, so the number always fits a qint64.
    static const QRegularExpression muster(QStringLiteral("^(\\d{6,18})_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.sicherung$"));
    return muster;
}

const QRegularExpression& nachZeit()
{
    // At most 9 digits in the suffix, so toInt can't overflow.
    static const QRegularExpression muster(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(?:_(\\d{1,9}))?\\.sicherung$"));
    return muster;
}

// -1 for a name by the time alone.
qint64 nummerVon(const QString& name)
{
    const auto treffer = nummeriert().match(name);
    return treffer.hasMatch() ? treffer.captured(1).toLongLong() : -1;
}

bool neuer(const QString& a, const QString& b)
{
    const qint64 na = nummerVon(a);
    const qint64 nb = nummerVon(b);
    // 000042_… against 2026-12-14_16-40-05.sicherung: 42 > -1, so the numbered one is newer.
    if (na != nb)
        return na > nb;
    const auto ma = nachZeit().match(a);
    const auto mb = nachZeit().match(b);
    // Fixed-width fields make text order time order.
    if (ma.captured(1) != mb.captured(1))
        return ma.captured(1) > mb.captured(1);
    // The same second: "_2" gives 2, no suffix gives 0, so "_2" is newer.
    return ma.captured(2).toInt() > mb.captured(2).toInt();
}

}  // namespace

bool istSicherungsname(const QString& name)
{
    return nummeriert().match(name).hasMatch() || nachZeit().match(name).hasMatch();
}

QString sicherungsname(qint64 nummer, const QDateTime& zeit)
{
    // Padded to six digits; larger numbers keep all their digits. 42 becomes "000042_…".
    return QStringLiteral("%1_%2.sicherung").arg(nummer, 6, 10, QLatin1Char('0')).arg(zeit.toString(Zeitform));
}

qint64 naechsteNummer(const QStringList& namen)
{
    // Time-only names give -1 and leave this at 0, so the first numbered backup is 1.
    qint64 hoechste = 0;
    for (const QString& name : namen)
        hoechste = std::max(hoechste, nummerVon(name));
    return hoechste + 1;
}

QStringList neuesteZuerst(QStringList namen)
{
    namen.removeIf([](const QString& n) { return !istSicherungsname(n); });
    std::sort(namen.begin(), namen.end(), neuer);
    return namen;
}

}  // namespace varnok
