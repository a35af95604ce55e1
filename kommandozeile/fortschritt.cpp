/*
 * Shows only the latest status on one terminal line, erasing the one before, and ends that line
 * when destroyed.
 */
#include "kommandozeile/fortschritt.h"

#include <ostream>

TerminalFortschritt::~TerminalFortschritt()
{
    if (sichtbar_ && geschrieben_)
        aus_ << "\n" << std::flush;
}

void TerminalFortschritt::status(const std::string& text)
{
    if (!sichtbar_)
        return;
    aus_ << "\r\033[K" << text << std::flush;
    geschrieben_ = true;
}
