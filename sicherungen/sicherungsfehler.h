#pragma once

#include <stdexcept>

namespace varnok {

// A backup that can't be written, listed or read; what() says which and why
// (UTF-8, German). Before a write it stops the command with the device untouched.
class SicherungsFehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace varnok
