#pragma once
#include <QString>
#include <QStringList>

// What the command line asks for: "/QV=n" (service number), "/IP=a.b.c.d" (target address), "/D-n"
// (start delay in seconds) and "/?" (show the options and end).
struct CCommandLineArgs
{
    int serviceNumber = 0;
    QString ip;
    int startDelay = 0;
    bool showHelp = false;
};

// The options text that "/?" shows.
extern const char* const kCommandLineHelpText;

// Reads the arguments after the program name, left to right. Each is upper-cased and recognised by its
// first two characters; a later switch of a kind replaces an earlier one; "/?" stops the reading.
// The values start from those given.
CCommandLineArgs ParseCommandLine(const QStringList& arguments, CCommandLineArgs values = {});

// Whether the program prints the options on its standard output and ends, before anything needs a
// display: for "--help", and for "/?" when no display is named (it shows them in a box otherwise). The
// arguments as ParseCommandLine reads them.
bool UsageOnConsole(const QStringList& arguments, bool displayNamed);
// Whether the environment names a display for the window system: DISPLAY, WAYLAND_DISPLAY, or a
// platform of Qt's own (QT_QPA_PLATFORM, such as offscreen).
bool DisplayNamed();

// A decimal integer read from the start of a text as the C library does it: leading blanks, an optional
// sign, digits; 0 without digits. Out-of-range values are clamped.
int LeadingDecimal(QStringView text);
