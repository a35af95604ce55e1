#pragma once

#include <QString>

#include "image/puffer.h"

namespace varnok::bench {

// The fast write as the commands run it, with its backup: one entry
// changed in the list of m entries, beside the full read it must stay
// close to. On the simulated EEPROM at 100k (wall time) and on the
// emulated CH341A at 750k with a 1 ms USB round trip (the board's time);
// median of three, with the bytes read. The backups go to `ordner`.
void messeGesichertesSchreiben(const QString& ordner, const Puffer& liste, int m);

}  // namespace varnok::bench
