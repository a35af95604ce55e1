#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace varnok {

// A file name is bytes. QFile::decodeName turns bytes that are not UTF-8
// into U+FFFD, after which the name no longer opens its file. These two keep
// each such byte as the lone surrogate U+DC80 + byte instead, so the way
// from bytes to text and back is exact; for UTF-8 names they give what
// QFile::decodeName and QFile::encodeName give.
QString nameAlsText(const QByteArray& bytes);
std::string nameAlsBytes(const QString& name);
// Whether nameAlsText found the name's bytes to be UTF-8, so that Qt's own
// file classes open it.
bool istUtf8Name(const QString& name);

}  // namespace varnok
