#pragma once

#include <QApplication>

// The hourglass for as long as it lives; restored on every way out.
class Sanduhr
{
public:
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { beende(); }
    Sanduhr(const Sanduhr&) = delete;
    Sanduhr& operator=(const Sanduhr&) = delete;

    void beende()
    {
        if (aktiv_)
            QApplication::restoreOverrideCursor();
        aktiv_ = false;
    }

private:
    bool aktiv_ = true;
};
