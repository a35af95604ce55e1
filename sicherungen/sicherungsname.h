#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace varnok {

// The names of the backup files. A backup is named by a running number and
// the local time it was made ("000042_2026-12-14_16-40-05.sicherung"): the
// number orders them, so a clock set back, another time zone or the autumn
// hour can't make the newest one look old. Names of older versions, by the
// time alone ("2026-12-14_16-40-05.sicherung", "_2" and on for more in one
// second), are still read; they are older than any numbered one.

// Whether `name` is one of either form.
bool istSicherungsname(const QString& name);

// The name of backup number `nummer`, made at `zeit`.
QString sicherungsname(qint64 nummer, const QDateTime& zeit);

// The number the next backup takes after `namen`: one more than the highest.
qint64 naechsteNummer(const QStringList& namen);

// The backups among `namen`, newest first.
QStringList neuesteZuerst(QStringList namen);

}  // namespace varnok
