#pragma once

#include <linux/i2c.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "adapter/systemaufrufe.h"

namespace varnok::test {

inline std::string hex(unsigned wert, int stellen = 2)
{
    char puffer[16];
    std::snprintf(puffer, sizeof puffer, "%0*x", stellen, wert);
    return puffer;
}

// The kernel as the hardware backends see it, with a 24C256 behind the I2C
// adapter. Records every call as a line of `protokoll` and answers from the
// per-test table `antworten`: for each call name ("open", "PPCLAIM",
// "I2C_RDWR", "ioperm", ...) the results to give in turn, -errno for a
// failure, 0 for "do what the kernel would". Once a queue is empty the call
// gives `sonst[name]`, or succeeds.
class FakeSystem : public Systemaufrufe {
public:
    std::map<std::string, std::deque<int>> antworten;
    std::map<std::string, int> sonst;
    std::vector<std::string> protokoll;

    std::uint8_t status = 0x00;  // the parallel port's status register
    std::uint8_t daten = 0x00;   // its data register
    std::map<std::uint16_t, std::uint8_t> ports;  // what inb reads
    unsigned long funktionen = I2C_FUNC_I2C | I2C_FUNC_SMBUS_EMUL;
    std::vector<std::uint8_t> speicher = std::vector<std::uint8_t>(32768, 0xFF);
    std::uint16_t zeiger = 0;
    // Lets a test refuse transfers by their shape: -errno, or 0 to go on.
    std::function<int(const I2cNachricht*, std::size_t)> vorUebertragung;

    // Descriptors opened and not closed.
    int offen() const { return offen_; }

    int oeffne(const std::string& pfad) override
    {
        protokoll.push_back("open " + pfad);
        const int r = ergebnis("open");
        if (r < 0)
            return r;
        ++offen_;
        return naechstesFd_++;
    }
    int schliesse(int fd) override
    {
        protokoll.push_back("close " + std::to_string(fd));
        --offen_;
        return ergebnis("close");
    }

    int ppExklusiv(int fd) override { return steuer("PPEXCL", fd); }
    int ppBelege(int fd) override { return steuer("PPCLAIM", fd); }
    int ppGibFrei(int fd) override { return steuer("PPRELEASE", fd); }
    int ppSchreibeDaten(int fd, std::uint8_t wert) override
    {
        const int r = steuer("PPWDATA", fd, " " + hex(wert));
        if (r == 0)
            daten = wert;
        return r;
    }
    int ppLeseDaten(int fd, std::uint8_t& wert) override
    {
        wert = daten;
        return steuer("PPRDATA", fd);
    }
    int ppLeseStatus(int fd, std::uint8_t& wert) override
    {
        wert = status;
        return steuer("PPRSTATUS", fd);
    }

    int i2cFunktionen(int fd, unsigned long& f) override
    {
        f = funktionen;
        return steuer("I2C_FUNCS", fd);
    }

    // Logged as e.g. "I2C_RDWR 50 W[00 20] 50 R32".
    int i2cUebertrage(int, I2cNachricht* n, std::size_t anzahl) override
    {
        std::string zeile = "I2C_RDWR";
        for (std::size_t i = 0; i < anzahl; ++i) {
            zeile += " " + hex(n[i].adresse) + " ";
            if (n[i].lesen) {
                zeile += "R" + std::to_string(n[i].laenge);
                continue;
            }
            zeile += "W[";
            for (std::uint16_t k = 0; k < n[i].laenge; ++k)
                zeile += (k ? " " : "") + hex(n[i].daten[k]);
            zeile += "]";
        }
        protokoll.push_back(zeile);
        if (vorUebertragung) {
            if (const int nein = vorUebertragung(n, anzahl))
                return nein;
        }
        const int r = ergebnis("I2C_RDWR");
        if (r < 0)
            return r;
        for (std::size_t i = 0; i < anzahl; ++i)
            geraet(n[i]);
        return 0;
    }

    // sysfs as a table: files and links that exist.
    std::map<std::string, std::string> sysfsDateien;
    std::map<std::string, std::string> sysfsLinks;
    int liesText(const std::string& pfad, std::string& inhalt) override
    {
        const auto it = sysfsDateien.find(pfad);
        if (it == sysfsDateien.end())
            return -ENOENT;
        inhalt = it->second;
        return 0;
    }
    int linkZiel(const std::string& pfad, std::string& ziel) override
    {
        const auto it = sysfsLinks.find(pfad);
        if (it == sysfsLinks.end())
            return -ENOENT;
        ziel = it->second;
        return 0;
    }

    // Character device nodes by path, as stat(2) gives them: {major, minor}.
    std::map<std::string, std::pair<unsigned, unsigned>> zeichengeraete;
    int zeichengeraet(const std::string& pfad, unsigned& haupt, unsigned& neben) override
    {
        const auto it = zeichengeraete.find(pfad);
        if (it == zeichengeraete.end())
            return -ENOENT;
        haupt = it->second.first;
        neben = it->second.second;
        return 0;
    }

    // Device nodes that exist, with what access(2) gives for them (0 or -errno).
    std::map<std::string, int> knoten;
    // Lists what knoten and the sysfs tables hold below `pfad`.
    int verzeichnis(const std::string& pfad, std::vector<std::string>& namen) override
    {
        const std::string vorne = pfad + "/";
        bool gibt = false;
        auto sammle = [&](const std::string& voll) {
            if (voll.compare(0, vorne.size(), vorne) != 0)
                return;
            gibt = true;
            const std::string name = voll.substr(vorne.size(), voll.find('/', vorne.size()) - vorne.size());
            if (std::find(namen.begin(), namen.end(), name) == namen.end())
                namen.push_back(name);
        };
        for (const auto& [voll, _] : knoten)
            sammle(voll);
        for (const auto& [voll, _] : sysfsDateien)
            sammle(voll);
        for (const auto& [voll, _] : sysfsLinks)
            sammle(voll);
        return gibt ? 0 : -ENOENT;
    }
    int zugriff(const std::string& pfad) override
    {
        const auto it = knoten.find(pfad);
        return it == knoten.end() ? -ENOENT : it->second;
    }

    int ioperm(std::uint16_t von, std::uint16_t anzahl, bool erlauben) override
    {
        protokoll.push_back("ioperm " + hex(von, 3) + " " + std::to_string(anzahl) + " " + (erlauben ? "1" : "0"));
        return ergebnis("ioperm");
    }
    void outb(std::uint16_t port, std::uint8_t wert) override
    {
        protokoll.push_back("outb " + hex(port, 3) + " " + hex(wert));
    }
    std::uint8_t inb(std::uint16_t port) override
    {
        protokoll.push_back("inb " + hex(port, 3));
        const auto it = ports.find(port);
        return it == ports.end() ? 0xFF : it->second;
    }

private:
    int ergebnis(const std::string& name)
    {
        auto& schlange = antworten[name];
        if (schlange.empty())
            return sonst.count(name) ? sonst[name] : 0;
        const int r = schlange.front();
        schlange.pop_front();
        return r;
    }

    int steuer(const std::string& name, int fd, const std::string& mehr = {})
    {
        protokoll.push_back(name + " " + std::to_string(fd) + mehr);
        return ergebnis(name);
    }

    // A 24C256: the first two bytes of a write set the address counter, the
    // rest is stored; a read continues from the counter.
    void geraet(const I2cNachricht& n)
    {
        std::uint16_t k = 0;
        if (!n.lesen) {
            if (n.laenge < 2)
                return;
            zeiger = static_cast<std::uint16_t>((n.daten[0] << 8 | n.daten[1]) & 0x7FFF);
            k = 2;
        }
        for (; k < n.laenge; ++k, zeiger = (zeiger + 1) & 0x7FFF) {
            if (n.lesen)
                n.daten[k] = speicher[zeiger];
            else
                speicher[zeiger] = n.daten[k];
        }
    }

    int naechstesFd_ = 3;
    int offen_ = 0;
};

}  // namespace varnok::test
