#pragma once

#include <QString>

namespace varnok {

// Whether two names mean the same file: the same inode where both exist
// (links, "..", symbolic links), else the same file that writing would
// create (the same folder and name once symbolic links are followed).
bool gleicheDatei(const QString& a, const QString& b);

}  // namespace varnok
