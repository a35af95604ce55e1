#pragma once

#include "image/puffer.h"

#include <string>
#include <vector>

namespace varnok {

// The entry lines held by the image, record by record up to the end mark or
// the end of the device. Bytes below 30 show as spaces. An image without an
// end mark gives 1,261 lines, the last reaching into the slack.
std::vector<std::string> dekodiere(const Puffer& puffer);

}  // namespace varnok
