#pragma once

#include <QCommandLineParser>
#include <QString>

// An option with a value given twice: "--device ist zweimal angegeben:
// „sim:a“ und „sim:b“. …", naming both; "" when none is. Otherwise the
// last would win unseen.
QString zweimalGenannt(const QCommandLineParser& parser);
