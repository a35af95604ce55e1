#pragma once

// A file layer in memory, with the failures real files cannot be made to
// show in a test run as root: refused opens, failing reads, a full disk.

#include "datei/dateifehler.h"
#include "datei/dateischicht.h"
#include "datei/iofehler.h"
#include "image/puffer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace varnok::test {

class TestDateischicht final : public Dateischicht {
public:
    struct Lesefehler {
        int beiOeffnung;      // 1 = the first open of any file
        std::size_t nachBytes;
        int code;
    };

    std::map<std::string, std::string> dateien;
    std::set<std::string> sonderdateien;       // FIFOs and devices: written into, never replaced
    std::map<std::string, int> oeffnenFehler;  // name -> code
    std::map<std::string, int> oeffnenErrno;   // name -> errno, turned into a message as for a real file
    std::optional<Lesefehler> lesefehler;
    int schreibFehler = 0;                     // code of a refused save
    int schreibErrno = 0;                      // errno of a refused save, as for a real file
    std::size_t block = 7;                     // small, so reads cross block ends
    int oeffnungen = 0;

    std::unique_ptr<Lesequelle> oeffneZumLesen(const std::string& name) override
    {
        ++oeffnungen;
        if (auto f = oeffnenFehler.find(name); f != oeffnenFehler.end())
            throw IoFehler(f->second);
        if (auto f = oeffnenErrno.find(name); f != oeffnenErrno.end())
            wirfDateifehler(f->second, IoZugriffVerweigert, name);
        auto d = dateien.find(name);
        if (d == dateien.end())
            throw IoFehler(IoNichtGefunden);
        std::optional<Lesefehler> fehler;
        if (lesefehler && lesefehler->beiOeffnung == oeffnungen)
            fehler = lesefehler;
        return std::make_unique<Quelle>(d->second, block, fehler);
    }

    void schreibeErsetzend(const std::string& name, std::string_view inhalt) override
    {
        if (schreibFehler != 0)
            throw IoFehler(schreibFehler);
        if (schreibErrno != 0)
            wirfDateifehler(schreibErrno, IoSchreibfehler, name);
        dateien[name] = std::string(inhalt);
    }

    bool istSonderdatei(const std::string& name) override { return sonderdateien.count(name) != 0; }

private:
    class Quelle final : public Lesequelle {
    public:
        Quelle(std::string inhalt, std::size_t block, std::optional<Lesefehler> fehler)
            : inhalt_(std::move(inhalt)), block_(block), fehler_(fehler)
        {
        }

        std::size_t lies(char* ziel, std::size_t max) override
        {
            std::size_t n = std::min({max, block_, inhalt_.size() - pos_});
            if (fehler_) {
                if (pos_ >= fehler_->nachBytes)
                    throw IoFehler(fehler_->code);
                n = std::min(n, fehler_->nachBytes - pos_);
            }
            std::memcpy(ziel, inhalt_.data() + pos_, n);
            pos_ += n;
            return n;
        }

    private:
        std::string inhalt_;
        std::size_t block_;
        std::optional<Lesefehler> fehler_;
        std::size_t pos_ = 0;
    };
};

// A fresh image with every record slot cleared.
inline Puffer geleert()
{
    Puffer p;
    leere(p);
    return p;
}

}  // namespace varnok::test
