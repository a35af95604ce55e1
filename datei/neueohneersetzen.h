#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace varnok {

// Creates a file holding `inhalt` in the folder open as `ordner` under the
// first of the names `name(0)`, `name(1)`, … that is free, without ever
// replacing or following what is there: the content is written and synced
// under a temporary name first and then linked to the final one, so another
// process creating the same name at the same time makes this one take the
// next, and no reader sees a half-written file. Returns 0 and the name in
// `angelegt`, or errno with nothing left behind.
int legeNeuAn(int ordner, const std::function<std::string(int)>& name, std::string_view inhalt,
              std::string& angelegt);

}  // namespace varnok
