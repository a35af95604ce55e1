// What every USB programmer does alike, each against its emulated board
// under the real libraries: choosing and claiming it, giving the serial
// driver back, refusals at opening, and USB failing in the middle. One row
// a programmer; what only one of them has stays in its own file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <random>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "adapter/ch341master.h"
#include "adapter/ch347master.h"
#include "adapter/ft232hzugang.h"
#include "bus/busfehler.h"
#include "doubles/ch341emulator.h"
#include "doubles/ch347emulator.h"
#include "doubles/ft232husb.h"
#include "doubles/usbdevfsbusse.h"
#include "eeprom/eeprom.h"
#include "eeprom/schnell.h"
#include "eeprom_umgebung.h"
#include "geraet/geraet.h"
#include "doubles/hw_fakesystem.h"

namespace varnok::test {
namespace {

using Zeilen = std::vector<std::string>;

// What goes wrong, as each board stages it.
enum class Stoerung {
    Keine,         // it answers again
    Abgezogen,     // unplugged a few transfers on
    Stumm,         // no answer from a few transfers on
    StummImLesen,  // no answer once a long read is under way
    StummSofort,   // no answer from the next transfer on
    Spaet,         // the next request's answer comes after the host gave up on it
    Blockiert,     // a transfer stalls
};

// A programmer's board as these tests handle it.
class Platine {
public:
    virtual ~Platine() = default;
    virtual UsbdevfsBoard& usb() = 0;
    virtual Eeprom24c256& eeprom() = 0;
    virtual const Eeprom24c256::Speicher& speicher() = 0;
    virtual void ohneEeprom() = 0;
    virtual Zeilen gesendet() const = 0;  // each request, as hex bytes
    virtual void vergiss() = 0;           // ... from now on
    virtual Zeilen& fehler() = 0;         // what the chip would not have understood
    virtual void stoere(Stoerung art, UsbdevfsAnschluss& anschluss) = 0;
    // The command reported success: a board that can tell says whether it may.
    virtual void erfolg() {}
};

template <typename Board>
class PlatineMit : public Platine {
public:
    PlatineMit(KunstUhr& uhr, int bus, int adresse) : board(uhr, bus, adresse) {}
    UsbdevfsBoard& usb() override { return board; }
    Eeprom24c256& eeprom() override { return *board.eeprom; }
    const Eeprom24c256::Speicher& speicher() override { return board.speicher(); }
    void ohneEeprom() override { board.mitEeprom = false; }
    Zeilen& fehler() override { return board.fehler; }

    Board board;
};

// Both of that maker's chips take the same stagings from the kernel's side.
void stoereAmKernel(Stoerung art, UsbdevfsAnschluss& a)
{
    switch (art) {
    case Stoerung::Keine:
        a.stummNach = a.spaetBei = a.stoerBei = a.abziehenNach = -1;
        break;
    case Stoerung::Abgezogen:
        a.abziehenNach = a.urbs + 3;
        break;
    case Stoerung::Stumm:
    case Stoerung::StummImLesen:
        a.stummNach = a.urbs + 3;
        break;
    case Stoerung::StummSofort:
        a.stummNach = a.urbs;
        break;
    case Stoerung::Spaet:
        a.spaetBei = a.urbs;
        break;
    case Stoerung::Blockiert:
        a.stoerBei = a.urbs + 3;
        a.stoerStatus = -EPIPE;
        break;
    }
}

class Ch341Platine final : public PlatineMit<Ch341Board> {
public:
    using PlatineMit::PlatineMit;
    Zeilen gesendet() const override { return board.pakete; }
    void vergiss() override { board.pakete.clear(); }
    void stoere(Stoerung art, UsbdevfsAnschluss& a) override { stoereAmKernel(art, a); }
};

class Ch347Platine final : public PlatineMit<Ch347Board> {
public:
    using PlatineMit::PlatineMit;
    Zeilen gesendet() const override { return board.pakete; }
    void vergiss() override { board.pakete.clear(); }
    void stoere(Stoerung art, UsbdevfsAnschluss& a) override { stoereAmKernel(art, a); }
    void erfolg() override { board.meldeErfolg(); }
};

class Ft232hPlatine final : public PlatineMit<Ft232hUsbBoard> {
public:
    using PlatineMit::PlatineMit;
    Zeilen gesendet() const override { return board.ganzeAnfragen(); }
    void vergiss() override { board.anfragen.clear(); }
    void stoere(Stoerung art, UsbdevfsAnschluss&) override
    {
        using S = Ft232hUsbBoard::Stoerung;
        switch (art) {
        case Stoerung::Keine:
            board.stoere(S::Keine);
            break;
        case Stoerung::Abgezogen:
            board.stoere(S::Abgezogen);
            break;
        case Stoerung::Stumm:
        case Stoerung::StummSofort:
            board.stoere(S::Stumm);
            break;
        case Stoerung::StummImLesen:
            board.stoere(S::Stumm, Ft232hUsbBoard::nach(2));
            break;
        case Stoerung::Spaet:
            board.stoere(S::Spaet);
            break;
        case Stoerung::Blockiert:
            board.stoere(S::Blockiert);
            break;
        }
    }
};

// One programmer: how --device names it, what the kernel and its messages call it.
struct Programmer {
    const char* name;
    const char* art;      // --device art[:BUS-DEVICE]
    const char* modell;   // as the messages name it
    const char* treiber;  // the kernel's serial driver for it
    const char* keinerDa;
    std::uint16_t hersteller;
    std::uint16_t ohneI2c;  // the maker's serial adapter, which the programmer must not take for one
    std::unique_ptr<Platine> (*baue)(KunstUhr& uhr, int bus, int adresse);
    // A read that the chip stops answering is this long, to be cut off in the middle.
    std::size_t langesLesen;
    // A byte write to a socket without a chip: what its one request holds.
    const char* schreibenOhneChip;
    // A read from it: the request with the address, at most how many, and the last one.
    const char* lesenOhneChip;
    std::size_t lesenOhneChipHoechstens;
    bool (*istSchluss)(const std::string& anfrage);
    // What the board notes about packets that a late answer left unread, and may.
    const char* nachSpaeterAntwort;
    std::vector<const char*> takte;  // every --takt it offers
};

void PrintTo(const Programmer& p, std::ostream* aus)
{
    *aus << p.name;
}

template <typename P>
std::unique_ptr<Platine> baue(KunstUhr& uhr, int bus, int adresse)
{
    return std::make_unique<P>(uhr, bus, adresse);
}

const Programmer Programmer_[] = {
    {"Ch341", "ch341", "CH341A", "ch341", "kein CH341A-Programmer (USB-Kennung 1a86:5512) gefunden", 0x1A86, 0x7523,
     baue<Ch341Platine>, 300, "aa 74 80 a0 83 00 10 55 75 00", "aa 74 80 a0 82 00 00 00", Ch341Master::ImFlug + 1,
     [](const std::string& a) { return a == "aa c0 75 00"; }, "new OUT while answers of the last one are unread: ",
     {"20k", "100k", "400k", "750k"}},
    {"Ch347", "ch347", "CH347", "ch34x_pis", "kein CH347-Programmer (USB-Kennung 1a86:55db, 55dd oder 55de) gefunden",
     0x1A86, 0x7523, baue<Ch347Platine>, 3000, "aa 74 84 a0 00 10 55 75 00", "aa 74 83 a0 00 00 74 81 a1 ff",
     Ch347Master::ImFlug + 1, [](const std::string& a) { return a == "aa c0 75 00" || a == "aa 75 00"; },
     "new OUT while answers of the last one are unread: ", {"20k", "100k", "400k", "750k"}},
    {"Ft232h", "ft232h", "FT232H",
     "ftdi_sio", "kein FT232H, FT2232H oder FT4232H (USB-Kennung 0403:6014, 6010 oder 6011)", 0x0403, 0x6001,
     baue<Ft232hPlatine>, 3000, "11 00 00 55", "11 00 00 a0", 2,
     [](const std::string& a) { return a.find("20 00 00") == std::string::npos; }, nullptr,
     {"100k", "400k", "1m"}},
};

// `text` with {a} for the programmer's art, {m} its model, {t} its serial
// driver and {k} the refusal without one.
std::string fuer(const Programmer& p, std::string text)
{
    for (const auto& [platz, wert] : {std::pair<std::string, std::string>{"{a}", p.art}, {"{m}", p.modell},
                                      {"{t}", p.treiber}, {"{k}", p.keinerDa}})
        for (auto i = text.find(platz); i != std::string::npos; i = text.find(platz, i))
            text.replace(i, platz.size(), wert);
    return text;
}

class UsbProgrammerTest {
protected:
    explicit UsbProgrammerTest(const Programmer& p)
        : programmer(p), platine(p.baue(uhr, 1, 7)), anschluss(busse.stecke(platine->usb()))
    {
        anschluss.treiberName = p.treiber;
    }

    // libusb's time-outs run on the real clock: a test that waits for one
    // makes them short. libftdi1 has its own, which the FT232H never waits for.
    void kurzeWartezeit() { usb = Usb::neu(KurzMs); }

    void oeffne(const std::string& device = "{a}", const std::optional<std::string>& takt = std::nullopt)
    {
        geraet = Geraet::oeffne(Geraeteangabe::lies(fuer(programmer, device)), {QString(), takt},
                                std::make_unique<UhrVerweis>(uhr), Hardwarezugang{system, *usb, *ftdi});
    }

    // Opens, then forgets what the opening sent.
    Eeprom& offen()
    {
        oeffne();
        platine->vergiss();
        return geraet->eeprom();
    }

    std::string oeffnungsFehler(const std::string& device = "{a}")
    {
        try {
            oeffne(device);
        } catch (const GeraeteFehler& e) {
            return e.what();
        }
        ADD_FAILURE() << device << " opened";
        return {};
    }

    void fuelle(int faktor)
    {
        auto inhalt = platine->eeprom().speicher();
        for (std::size_t a = 0; a < inhalt.size(); ++a)
            inhalt[a] = static_cast<std::uint8_t>((a * faktor + 3) % 251);
        platine->eeprom() = Eeprom24c256(inhalt);
    }

    void pruefeChip() { EXPECT_EQ(platine->fehler(), Zeilen{}) << "the chip would not have understood this"; }

    static constexpr unsigned KurzMs = 40;

    const Programmer& programmer;
    KunstUhr uhr;
    FakeSystem system;
    UsbdevfsBusse busse{&uhr};
    std::unique_ptr<Platine> platine;
    UsbdevfsAnschluss& anschluss;
    std::unique_ptr<Usb> usb = Usb::neu();
    std::unique_ptr<FtdiZugang> ftdi = FtdiZugang::neu();
    std::unique_ptr<Geraet> geraet;
};

class UsbProgrammer : public UsbProgrammerTest, public ::testing::TestWithParam<Programmer> {
protected:
    UsbProgrammer() : UsbProgrammerTest(GetParam()) {}
    void TearDown() override { pruefeChip(); }
};

INSTANTIATE_TEST_SUITE_P(Boards, UsbProgrammer, ::testing::ValuesIn(Programmer_),
                         [](const auto& info) { return std::string(info.param.name); });

// Every programmer with every case of a table.
template <typename Fall>
class UsbProgrammerMal : public UsbProgrammerTest, public ::testing::TestWithParam<std::tuple<Programmer, Fall>> {
public:
    static std::string name(const ::testing::TestParamInfo<std::tuple<Programmer, Fall>>& info)
    {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    }

protected:
    UsbProgrammerMal() : UsbProgrammerTest(std::get<0>(this->GetParam())) {}
    void TearDown() override { pruefeChip(); }
};

TEST_P(UsbProgrammer, TheSerialDriverLetsGoForTheRunAndGetsTheBoardBack)
{
    anschluss.serienTreiber = true;
    oeffne();
    EXPECT_TRUE(anschluss.belegt);
    EXPECT_FALSE(anschluss.serienTreiber);
    geraet.reset();
    EXPECT_FALSE(anschluss.belegt);
    EXPECT_TRUE(anschluss.serienTreiber);
    EXPECT_EQ(busse.offen(platine->usb()), 0);
}

TEST_P(UsbProgrammer, AnEmptySocketIsNoAnswerAndTheRestOfTheStreamStaysUnsent)
{
    const auto& p = GetParam();
    platine->ohneEeprom();
    Eeprom& eeprom = offen();
    erwarteKeineAntwort([&] { eeprom.SchreibeEEPROMByte(0x10, 0x55); });
    ASSERT_EQ(platine->gesendet().size(), 1u) << "a write ends with its stop anyway";
    EXPECT_NE(platine->gesendet()[0].find(p.schreibenOhneChip), std::string::npos) << platine->gesendet()[0];
    platine->vergiss();
    Puffer ziel;
    StillerFortschritt still;
    erwarteKeineAntwort([&] { eeprom.LeseEEPROM(ziel, still); });
    // What was in flight when the missing acknowledge came back, and no more;
    // then the read ends with a stop.
    const Zeilen gesendet = platine->gesendet();
    ASSERT_GE(gesendet.size(), 2u);
    ASSERT_LE(gesendet.size(), p.lesenOhneChipHoechstens);
    EXPECT_NE(gesendet.front().find(p.lesenOhneChip), std::string::npos) << gesendet.front();
    EXPECT_TRUE(p.istSchluss(gesendet.back())) << gesendet.back();
}

TEST_P(UsbProgrammer, AChipLeftSendingByACutOffReadLetsGoAtTheNextOpening)
{
    kurzeWartezeit();
    Eeprom& eeprom = offen();
    std::vector<std::uint8_t> ziel(GetParam().langesLesen);
    StillerFortschritt still;
    platine->eeprom() = Eeprom24c256(Eeprom24c256::Speicher{});  // all zero: the chip holds SDA low
    platine->stoere(Stoerung::StummImLesen, anschluss);
    EXPECT_THROW(eeprom.leseBereich(0, ziel.data(), ziel.size(), still), BusFehler);
    geraet.reset();
    platine->stoere(Stoerung::Keine, anschluss);  // the board answers again, the chip kept its power

    Eeprom& wieder = offen();
    wieder.pruefeAdapter();
    EXPECT_NO_THROW(wieder.SchreibeEEPROMByte(0x40, 0x41));
    EXPECT_EQ(platine->speicher()[0x40], 0x41);
}

TEST_P(UsbProgrammer, AnAnswerThatCameTooLateIsNotTakenForTheNextCommands)
{
    kurzeWartezeit();
    Eeprom& eeprom = offen();
    fuelle(5);
    const auto inhalt = platine->eeprom().speicher();
    std::vector<std::uint8_t> ziel(4);
    StillerFortschritt still;
    platine->stoere(Stoerung::Spaet, anschluss);  // the answer to the read's first request
    EXPECT_THROW(eeprom.leseBereich(0x100, ziel.data(), ziel.size(), still), BusFehler);
    // The requests in flight behind the late answer reach the chip with it
    // unread, and it may refuse them: that and nothing else.
    if (const char* erlaubt = GetParam().nachSpaeterAntwort) {
        for (const auto& f : platine->fehler())
            EXPECT_EQ(f.rfind(erlaubt, 0), 0u) << f;
        platine->fehler().clear();
    }

    // The next command checks the adapter first, as every command does.
    eeprom.pruefeAdapter();
    eeprom.leseBereich(0x200, ziel.data(), ziel.size(), still);
    EXPECT_TRUE(std::equal(ziel.begin(), ziel.end(), inhalt.begin() + 0x200));
    EXPECT_EQ(platine->speicher(), inhalt) << "the address write that was cut off wrote nothing";
}

TEST_P(UsbProgrammer, ASecondProgramOnTheSameBoardIsRefusedWhileTheFirstGoesOn)
{
    Eeprom& erstes = offen();
    auto erstesGeraet = std::move(geraet);
    const std::string text = oeffnungsFehler();
    EXPECT_NE(text.find(fuer(GetParam(), "{a}:1-7 lässt sich nicht belegen: Gerät oder Ressource belegt")),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("das Programm beenden"), std::string::npos) << text;
    EXPECT_NO_THROW(erstes.SchreibeEEPROMByte(0x20, 0x21));
    EXPECT_EQ(platine->speicher()[0x20], 0x21);
}

TEST_P(UsbProgrammer, ChoosesAmongBoardsByBusAndDeviceAndIgnoresOtherUsbDevices)
{
    const auto& p = GetParam();
    busse.steckeFremdes(1, 2, 0x046D, 0xC077);  // a mouse
    busse.steckeFremdes(2, 1, p.hersteller, p.ohneI2c);
    const auto zweites = p.baue(uhr, 2, 3);
    const UsbdevfsAnschluss& dort = busse.stecke(zweites->usb());
    oeffne("{a}:2-3");
    EXPECT_TRUE(dort.belegt);
    EXPECT_FALSE(anschluss.belegt);
    geraet.reset();
    oeffne("{a}:1-7");
    EXPECT_TRUE(anschluss.belegt);
    EXPECT_FALSE(dort.belegt);
    geraet.reset();
    // libusb lists the last one sysfs names first.
    oeffne("{a}");
    EXPECT_TRUE(dort.belegt) << "the first one found";
    geraet.reset();
    EXPECT_EQ(zweites->fehler(), Zeilen{});
}

// Seeded random memories, and images of them with a few random pages
// changed in a range of random length, at every clock: a fast write through
// the board ends byte for byte where the simulator ends, having written as
// many pages.
TEST_P(UsbProgrammer, AFastWriteEndsByteForByteWhereTheSimulatorEnds)
{
    constexpr int FaelleJeTakt = 40;
    std::mt19937 zufall(2024);
    const auto zahl = [&](int bis) { return static_cast<int>(zufall() % static_cast<unsigned>(bis)); };
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const std::string sim = "sim:" + QFile::encodeName(ordner.filePath("eeprom.bin")).toStdString();
    StillerFortschritt still;
    auto bild = std::make_unique<Puffer>();
    int fall = 0;
    for (const char* takt : GetParam().takte) {
        oeffne("{a}", std::string(takt));
        for (int n = 0; n < FaelleJeTakt; ++n, ++fall) {
            SCOPED_TRACE(std::string(takt) + ", case " + std::to_string(fall));
            QByteArray vorher(EepromGroesse, '\0');
            for (auto& b : vorher)
                b = static_cast<char>(zufall());
            // Short lists, and once one across the whole device.
            const int letzte = fall == 0 ? EepromGroesse - 1 - zahl(64) : zahl(1024);
            std::copy(vorher.begin(), vorher.end(), bild->begin());
            for (int seiten = 1 + zahl(3); seiten > 0; --seiten) {
                const int seite = zahl(letzte / 64 + 1) * 64;
                for (int k = zahl(64); k < 64; k += 1 + zahl(8))
                    (*bild)[static_cast<std::size_t>(seite + k)] = static_cast<std::uint8_t>(zufall());
            }
            const auto wahl = n % 7 == 3 && letzte < 4096 ? Seitenwahl::Alle : Seitenwahl::Geaenderte;

            Eeprom24c256::Speicher inhalt;
            std::copy(vorher.begin(), vorher.end(), inhalt.begin());
            platine->eeprom() = Eeprom24c256(inhalt);
            const auto amBoard = schreibeSchnell(geraet->eeprom(), *bild, letzte, still, wahl);
            platine->erfolg();

            QFile datei(ordner.filePath("eeprom.bin"));
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly) && datei.write(vorher) == vorher.size());
            datei.close();
            KunstUhr simUhr;
            auto simuliert = Geraet::oeffne(Geraeteangabe::lies(sim), {}, std::make_unique<UhrVerweis>(simUhr));
            const auto amSim = schreibeSchnell(simuliert->eeprom(), *bild, letzte, still, wahl);
            simuliert.reset();

            EXPECT_EQ(amBoard.geschrieben, amSim.geschrieben);
            ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
            const QByteArray nachher = datei.readAll();
            datei.close();
            const auto& amChip = platine->speicher();
            ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(amChip.data()), EepromGroesse), nachher);
        }
        geraet.reset();
    }
}

// Where USB fails in the middle of a page write.
struct UsbFall {
    const char* name;
    Stoerung stoerung;
    std::vector<const char*> imText;
};

void PrintTo(const UsbFall& f, std::ostream* aus)
{
    *aus << f.name;
}

const UsbFall UsbFaelle[] = {
    {"Abgezogen", Stoerung::Abgezogen, {"{m} {a}:1-7 ist nicht mehr da (abgezogen?)", "abgebrochen"}},
    {"Zeitueberschreitung", Stoerung::Stumm, {"{m} {a}:1-7 antwortet nicht (Zeitüberschreitung", "einstecken"}},
    {"Blockiert", Stoerung::Blockiert, {"{m} {a}:1-7: USB-Übertragung fehlgeschlagen"}},
};

using UsbProgrammerUsb = UsbProgrammerMal<UsbFall>;

INSTANTIATE_TEST_SUITE_P(Faelle, UsbProgrammerUsb,
                         ::testing::Combine(::testing::ValuesIn(Programmer_), ::testing::ValuesIn(UsbFaelle)),
                         UsbProgrammerUsb::name);

TEST_P(UsbProgrammerUsb, AFailureInTheMiddleEndsTheCommandWithTheReason)
{
    const auto& [p, f] = GetParam();
    kurzeWartezeit();
    Eeprom& eeprom = offen();
    std::vector<std::uint8_t> seite(64, 0x42);
    platine->stoere(f.stoerung, anschluss);
    try {
        eeprom.schreibeSeite(0x0200, seite.data(), seite.size());
        FAIL();
    } catch (const BusFehler& e) {
        for (const char* teil : f.imText)
            EXPECT_NE(std::string(e.what()).find(fuer(p, teil)), std::string::npos) << e.what();
        EXPECT_EQ(e.ort().geraet, fuer(p, "{a}:1-7"));
    }
    geraet.reset();
    EXPECT_FALSE(busse.belegt(platine->usb()));
    EXPECT_EQ(busse.offen(platine->usb()), 0);
}

// Refused at opening: the message names the board, the reason and the fix,
// and the board is left as it was.
struct OeffnenFall {
    const char* name;
    const char* device;
    void (*richte)(UsbdevfsBusse& busse, Platine& platine, UsbdevfsAnschluss& anschluss);
    std::vector<const char*> imText;
};

void PrintTo(const OeffnenFall& f, std::ostream* aus)
{
    *aus << f.name;
}

const OeffnenFall OeffnenFaelle[] = {
    {"KeinBoard", "{a}", [](UsbdevfsBusse& u, Platine& p, UsbdevfsAnschluss&) { u.ziehe(p.usb()); },
     {"{k}", "eingesteckt?"}},
    {"AndereNummer", "{a}:1-9", [](UsbdevfsBusse&, Platine&, UsbdevfsAnschluss&) {},
     {"{a}:1-9", "eingesteckt?", "gefunden sind: {a}:1-7"}},
    {"KeinZugriff", "{a}", [](UsbdevfsBusse& u, Platine& p, UsbdevfsAnschluss&) { u.verweigereZugriff(p.usb()); },
     {"{a}:1-7 (/dev/bus/usb/001/007)", "Zugriff verweigert", "60-varnok-{a}.rules", "udevadm control --reload",
      "plugdev"}},
    {"TreiberLaesstNichtLos", "{a}",
     [](UsbdevfsBusse&, Platine&, UsbdevfsAnschluss& a) {
         a.serienTreiber = true;
         a.treiberLaesstLos = false;
     },
     {"serielle Kerneltreiber {t}", "sudo modprobe -r {t}"}},
    // The kernel refuses the claim to a process that gave up its privileges.
    {"BelegenVerweigert", "{a}",
     [](UsbdevfsBusse&, Platine&, UsbdevfsAnschluss& a) { a.belegenVerweigert = true; },
     {"{a}:1-7 lässt sich nicht belegen: "}},
    {"StummBeimEinstellen", "{a}:1-7",
     [](UsbdevfsBusse&, Platine& p, UsbdevfsAnschluss& a) { p.stoere(Stoerung::StummSofort, a); },
     {"Zeitüberschreitung"}},
};

using UsbProgrammerOeffnen = UsbProgrammerMal<OeffnenFall>;

INSTANTIATE_TEST_SUITE_P(Faelle, UsbProgrammerOeffnen,
                         ::testing::Combine(::testing::ValuesIn(Programmer_), ::testing::ValuesIn(OeffnenFaelle)),
                         UsbProgrammerOeffnen::name);

TEST_P(UsbProgrammerOeffnen, RefusalNamesTheBoardTheReasonAndTheFixAndLeavesItAsItWas)
{
    const auto& [p, f] = GetParam();
    kurzeWartezeit();
    f.richte(busse, *platine, anschluss);
    const bool treiber = anschluss.serienTreiber;
    const std::string text = oeffnungsFehler(f.device);
    for (const char* teil : f.imText)
        EXPECT_NE(text.find(fuer(p, teil)), std::string::npos) << "missing \"" << fuer(p, teil) << "\" in: " << text;
    EXPECT_FALSE(busse.belegt(platine->usb()));
    EXPECT_EQ(busse.offen(platine->usb()), 0);
    EXPECT_EQ(anschluss.serienTreiber, treiber);
}

class UsbProgrammerAngabe : public ::testing::TestWithParam<Programmer> {};

INSTANTIATE_TEST_SUITE_P(Boards, UsbProgrammerAngabe, ::testing::ValuesIn(Programmer_),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(UsbProgrammerAngabe, BusAndDeviceAsLsusbCountsThem)
{
    const auto& p = GetParam();
    for (const char* richtig : {"{a}", "{a}:1-7", "{a}:12-127"})
        EXPECT_EQ(Geraeteangabe::lies(fuer(p, richtig)).text(), fuer(p, richtig));
    for (const char* falsch : {"x", "1-", "-7", "1-7-2", "1-128", "0-3", "1--7", " 1-7", "1-7 ", "+1-7"}) {
        try {
            Geraeteangabe::lies(fuer(p, "{a}:") + falsch);
            ADD_FAILURE() << falsch;
        } catch (const GeraeteFehler& e) {
            EXPECT_NE(std::string(e.what()).find(fuer(p, "etwa {a}:1-7")), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace varnok::test
