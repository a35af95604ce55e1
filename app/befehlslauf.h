#pragma once

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include "hauptunit.h"
#include "eeprom/fortschritt.h"

// Marks a command as running for as long as it lives, so that no second file
// or bus command starts from inside its message processing, and no other
// adapter is chosen under it. A close that came in meanwhile is carried out
// when it ends.
class TFrmMain::Lauf
{
public:
    Lauf(TFrmMain& fenster, Befehl befehl) : fenster_(fenster)
    {
        fenster_.befehl_ = befehl;
        fenster_.MN_Adapter->setEnabled(false);
    }
    ~Lauf()
    {
        fenster_.befehl_ = Befehl::Keiner;
        fenster_.MN_Adapter->setEnabled(true);
        if (fenster_.schliessenDanach_)
            QMetaObject::invokeMethod(&fenster_, &QWidget::close, Qt::QueuedConnection);
    }
    Lauf(const Lauf&) = delete;
    Lauf& operator=(const Lauf&) = delete;

private:
    TFrmMain& fenster_;
};

// Progress of a bus command on the status line and the progress bar.
class TFrmMain::Fortschrittsanzeige final : public varnok::Fortschritt
{
public:
    explicit Fortschrittsanzeige(TFrmMain& fenster) : fenster_(fenster) {}

    void maximum(int n) override { fenster_.PBar->setMaximum(n); }
    void status(const std::string& text) override { fenster_.setzeStatus(QString::fromStdString(text)); }
    void position(int n) override { fenster_.PBar->setValue(n); }
    void verarbeiteNachrichten() override { fenster_.verarbeiteNachrichten(); }

private:
    TFrmMain& fenster_;
};
