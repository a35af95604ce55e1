#pragma once

#include <string>
#include <string_view>

namespace varnok {

// UTF-8 text for a terminal: each control character (U+0000 to U+001F,
// U+007F to U+009F) as \x and two hex digits ("\x1b"), never raw, so that an
// ESC sequence in a list or on the device cannot drive the terminal. For a
// character of a device byte the digits are that byte's.
std::string sichtbar(std::string_view utf8);

}  // namespace varnok
