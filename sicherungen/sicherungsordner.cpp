/*
 * Finds the backup folder from XDG_DATA_HOME, or from ~/.local/share below the home directory. The
 * home comes from HOME or else from the user database. legeOrdnerAn creates the path one folder at
 * a time from the top down. An existing entry is accepted only where it is a directory.
 */
#include "sicherungsordner.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnok {

namespace {

QString absolut(const char* variable)
{
    const QString wert = qEnvironmentVariable(variable);
    // Unset or relative yields empty, the same as no value.
    return wert.startsWith(QLatin1Char('/')) ? QDir::cleanPath(wert) : QString();
}

QString zuhause()
{
    const QString home = absolut("HOME");
    if (!home.isEmpty())
        return home;
    // Used when HOME is unset or relative; an entry without an absolute directory gives empty.
    const passwd* eintrag = ::getpwuid(::getuid());
    return eintrag && eintrag->pw_dir && eintrag->pw_dir[0] == '/' ? QDir::cleanPath(QFile::decodeName(eintrag->pw_dir))
                                                                  : QString();
}

int legeEinenAn(const QByteArray& pfad)
{
    // 0777 before the umask.
    if (::mkdir(pfad.constData(), 0777) == 0)
        return 0;
    const int e = errno;
    struct stat st {};
    if (e == EEXIST)
        return ::stat(pfad.constData(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    return e;
}

}  // namespace

QString sicherungsordner()
{
    QString daten = absolut("XDG_DATA_HOME");
    if (daten.isEmpty()) {
        const QString home = zuhause();
        if (home.isEmpty())
            return {};
        daten = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(daten + QStringLiteral("/varnok/sicherungen"));
}

int legeOrdnerAn(const QString& ordner)
{
    const QByteArray pfad = QFile::encodeName(QDir::cleanPath(ordner));
    // The search starts at index 1, past the leading slash. "/a/b/c" creates "/a", then "/a/b",
    // then "/a/b/c" last.
    for (qsizetype schnitt = pfad.indexOf('/', 1); schnitt > 0; schnitt = pfad.indexOf('/', schnitt + 1))
        if (const int e = legeEinenAn(pfad.left(schnitt)))
            return e;
    return legeEinenAn(pfad);
}

}  // namespace varnok
