#pragma once

#include <QString>

namespace varnok {

// Whether two names mean the same file: the same inode where both exist
// (links, "..", symbolic links), else the same folder and name.
bool gleicheDatei(const QString& a, const QString& b);

}  // namespace varnok
