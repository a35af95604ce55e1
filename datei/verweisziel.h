#pragma once

#include <string>

namespace varnok {

// Where a name leads: its symbolic links followed to their end, also where
// that end does not exist yet (a dangling link names the file that writing
// through it would create), the folder made absolute and canonical where it
// exists. `fehler` is ELOOP for links that go round in a circle (or more than
// 40 deep); `pfad` is then the name as given.
struct Verweisziel {
    std::string pfad;
    int fehler = 0;
};

Verweisziel verweisziel(const std::string& name);

}  // namespace varnok
