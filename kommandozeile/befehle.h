/*
 * Declares the command bodies. Each takes the run and one argument, which is a list, a backup name
 * or unused, and returns an int status that is 0 on success.
 */
#pragma once

#include <QString>

class Kommandolauf;

// The bodies of varnok-cli's commands, as the table names them.
int befehlCheck(Kommandolauf& lauf, const QString& liste);
int befehlWrite(Kommandolauf& lauf, const QString& liste);
int befehlVerify(Kommandolauf& lauf, const QString& liste);
int befehlDiff(Kommandolauf& lauf, const QString& liste);
int befehlRead(Kommandolauf& lauf, const QString&);
int befehlDump(Kommandolauf& lauf, const QString&);
int befehlAdapter(Kommandolauf& lauf, const QString&);
int befehlBackups(Kommandolauf& lauf, const QString&);
int befehlRestore(Kommandolauf& lauf, const QString& sicherung);
