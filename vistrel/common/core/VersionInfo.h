#pragma once
#include <QString>

#include <optional>

// The program's version data: compiled into the program (the project version of the build).
struct CVersionBlock
{
    std::optional<QString> fileVersion;
    std::optional<QString> productVersion;
};
CVersionBlock ProgramVersionBlock();

struct CVersionTexts
{
    QString fileVersion = QStringLiteral("x.x.x.x");  // used only for the language-library test
    QString versionText = QStringLiteral("?.??");     // g_VersionText
};
// The version texts from a version block (null: no block): " (BETA)" follows a ProductVersion whose
// last character is not a decimal digit; the version text is cut to 49 characters.
CVersionTexts VersionTextsFrom(const CVersionBlock* block);
