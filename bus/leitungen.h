#pragma once

#include <optional>

namespace varnok {

// Levels on the two bus wires: true = high (released).
struct Leitungen {
    bool scl = true;
    bool sda = true;
};

// The two open-drain lines as a bit-banging master drives them. An adapter
// provides them; it alone knows its registers and its wiring.
class Zweidraht {
public:
    virtual ~Zweidraht() = default;

    // Releases (true) or pulls low (false) one line. Every call reaches the
    // adapter, also when the line already has that level.
    virtual void setzeScl(bool hoch) = 0;
    virtual void setzeSda(bool hoch) = 0;
    // The level SDA reads right now.
    virtual bool leseSda() = 0;

    // What the wires carry right now, master and device together, where the
    // adapter can know it (the simulator can, real hardware can't).
    virtual std::optional<Leitungen> draht() const { return std::nullopt; }

    // Makes state that outlives the run durable (the simulator's memory file).
    virtual void sichere() {}
};

}  // namespace varnok
