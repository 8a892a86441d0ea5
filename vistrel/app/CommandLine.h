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

// A decimal integer read from the start of a text as the C library does it: leading blanks, an optional
// sign, digits; 0 without digits. Out-of-range values are clamped.
int LeadingDecimal(QStringView text);
