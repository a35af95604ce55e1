#pragma once

#include <QCommandLineParser>
#include <string>

#include "kommandozeile/befehlstabelle.h"

// Why the options of the call don't fit `kommando`, or "": one with a value
// given twice, one its row does not take, or a switch without the option it
// only changes (--all without --fast, --utf8 without -o).
std::string unpassendeOption(const Kommando& kommando, const QCommandLineParser& parser);
