#pragma once

#include <QString>

namespace varnok {

// Where the backups live: $XDG_DATA_HOME/varnok/sicherungen. As the XDG base
// directory rules say, a relative XDG_DATA_HOME is ignored, and then, as
// without it, ~/.local/share stands for it, the home from HOME or, where that
// is unset or relative, from the user database. Empty where none is known.
QString sicherungsordner();

// Creates `ordner` with the folders above it, as mkdir -p. Returns 0 or the
// errno of the step that failed (ENOTDIR where a file is in the way).
int legeOrdnerAn(const QString& ordner);

}  // namespace varnok
