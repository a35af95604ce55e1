/*
 * Checks how errno values become the display's error codes and texts: common errors map onto a
 * fixed set of codes, errno values that would clash with a code in that set get 1000 added, other
 * values such as EBUSY pass through, EIO gives way to the caller's read or write code, and
 * IoFehler carries both the code and its text.
 */
#include "datei/iofehler.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace varnok {
namespace {

TEST(IoCode, LinuxFehlerAufDieCodesDerAnzeige)
{
    struct Fall {
        int errnoWert;
        int code;
    };
    // On Linux ESRCH is 3 and EINTR is 4, and both codes already mean something else here, so they
    // come back as 1003 and 1004.
    const Fall faelle[] = {
        {ENOENT, 2},  {ENOTDIR, 3},       {ENAMETOOLONG, 3}, {EISDIR, 3},   {ELOOP, 3},
        {EMFILE, 4},  {ENFILE, 4},        {EACCES, 5},       {EPERM, 5},    {EROFS, 5},
        {ENOSPC, 101}, {EDQUOT, 101},     {EFBIG, 101},      {EIO, 30},     {EPIPE, 32},
        {EBUSY, EBUSY},
        // Numbers the table uses for something else are not shown as such.
        {ESRCH, 1003}, {EINTR, 1004},     {ENETDOWN, 1100},  {ENETUNREACH, 1101}, {EISCONN, 1106},
        {0, 0},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ioCode(f.errnoWert), f.code) << f.errnoWert;
    // A zero errno and EIO both give the fallback passed in; any other mapped value, such as
    // ENOENT's 2, wins over it.
    EXPECT_EQ(ioCodeOder(0, 29), 29);
    EXPECT_EQ(ioCodeOder(ENOENT, 29), 2);
    EXPECT_EQ(ioCodeOder(EIO, IoSchreibfehler), IoSchreibfehler);
    EXPECT_EQ(ioCodeOder(EIO, IoLesefehler), IoLesefehler);
}

TEST(IoFehlerText, TexteMitPunkt)
{
    struct Fall {
        int code;
        const char* text;
    };
    // Codes without a text of their own, negative ones included, read "E/A-Fehler" followed by the
    // number and a full stop.
    const Fall faelle[] = {
        {2, "Datei nicht gefunden."},
        {3, "Ungültiger Dateiname."},
        {4, "Zu viele geöffnete Dateien."},
        {5, "Dateizugriff verweigert."},
        {100, "Versuch hinter dem Dateiende zu lesen."},
        {101, "Zu wenig Speicherplatz."},
        {106, "Ungültige numerische Eingabe."},
        {1, "E/A-Fehler 1."},
        {IoSchreibfehler, "E/A-Fehler 29."},
        {IoLesefehler, "E/A-Fehler 30."},
        {32, "E/A-Fehler 32."},
        {102, "E/A-Fehler 102."},
        {1005, "E/A-Fehler 1005."},
        {-1, "E/A-Fehler -1."},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ioFehlerText(f.code), f.text) << f.code;
}

TEST(IoFehler, TraegtCodeUndText)
{
    try {
        throw IoFehler(ioCode(ENOENT));
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Datei nicht gefunden.");
        ASSERT_NE(dynamic_cast<const IoFehler*>(&e), nullptr);
        EXPECT_EQ(dynamic_cast<const IoFehler&>(e).code(), 2);
    }
}

}  // namespace
}  // namespace varnok
