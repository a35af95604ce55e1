#pragma once

#include <vector>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include "fehler/fehler.h"

#include "fenster/arbeitsfokus.h"
#include "fenster/hauptunit.h"
#include "eeprom/fortschritt.h"

// What a box says of a failed bus command: a verify's differing entries
// lined up, else the failure's own text.
QString busfehlerText(const std::exception& e);

// Marks a command as running for as long as it lives, so that no second file
// or bus command starts from inside its message processing, and no other
// adapter is chosen under it: both menus are greyed meanwhile. When it ends,
// the boxes the command asked for are shown over the window as it now is; a
// close that came in meanwhile is carried out then. The control that had the
// focus gets it back if it is still enabled (after a failed transfer, "Übertrage").
class TFrmMain::Lauf
{
public:
    Lauf(TFrmMain& fenster, Befehl befehl) : fenster_(fenster), fokus_(Arbeitsfokus::von(fenster))
    {
        fenster_.befehl_ = befehl;
        fenster_.MN_Datei->setEnabled(false);
        fenster_.MN_Adapter->setEnabled(false);
    }
    ~Lauf()
    {
        fenster_.befehl_ = Befehl::Keiner;
        fenster_.MN_Datei->setEnabled(true);
        fenster_.MN_Adapter->setEnabled(true);
        fenster_.zeigeAufgeschobeneMeldungen();
        if (fenster_.schliessenDanach_)
            QMetaObject::invokeMethod(&fenster_, &QWidget::close, Qt::QueuedConnection);
        else if (fokus_ && fokus_->isEnabled() && fokus_->isVisible())
            fokus_->setFocus(Qt::OtherFocusReason);
    }
    Lauf(const Lauf&) = delete;
    Lauf& operator=(const Lauf&) = delete;

private:
    TFrmMain& fenster_;
    QPointer<QWidget> fokus_;
};

// Progress of a bus command on the status line and the progress bar. The
// runs of a command (the fast transfer reads, writes, then checks) fill the
// bar once from start to end, each its share by `gewichte`, as long as it
// is expected to take; each run begins with maximum().
class TFrmMain::Fortschrittsanzeige final : public varnok::Fortschritt
{
public:
    explicit Fortschrittsanzeige(TFrmMain& fenster, std::vector<int> gewichte = {1})
        : fenster_(fenster), gewichte_(std::move(gewichte))
    {
        for (const int g : gewichte_)
            summe_ += g;
    }

    void maximum(int n) override
    {
        if (lauf_ >= 0)
            vorher_ += gewicht(lauf_);
        ++lauf_;
        laenge_ = n + 1;
        fenster_.PBar->setMaximum(Skala);
    }
    void status(const std::string& text) override { fenster_.setzeStatus(QString::fromStdString(text)); }
    void position(int n) override
    {
        // Scaled before dividing: a step of weight 1 over 32,768 bytes still moves the bar.
        const long long laenge = std::max(laenge_ - 1, 1);
        const long long teil = vorher_ * laenge + gewicht(std::max(lauf_, 0)) * n;
        fenster_.PBar->setValue(static_cast<int>(teil * Skala / (laenge * std::max(summe_, 1LL))));
    }
    void verarbeiteNachrichten() override { fenster_.verarbeiteNachrichten(); }

private:
    static constexpr int Skala = 10000;
    long long gewicht(int lauf) const
    {
        return static_cast<std::size_t>(lauf) < gewichte_.size() ? gewichte_[static_cast<std::size_t>(lauf)] : 0;
    }

    TFrmMain& fenster_;
    std::vector<int> gewichte_;
    long long summe_ = 0;
    long long vorher_ = 0;  // the shares of the runs before
    int lauf_ = -1;
    int laenge_ = 0;
};
