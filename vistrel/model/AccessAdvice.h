#pragma once
// Why this user may not read or save a file, as its rights tell it, and what to do about it: the first
// folder or file on the way that refuses (whose it is and its rights) and the command an administrator
// runs. One text for the window and the document tool.
#include <QString>

enum class AccessUse {
    Read,  // the file is read
    Save,  // the file is replaced, or made in its folder
};

// Empty when the rights allow what use needs (the failure lies elsewhere).
QString AccessAdvice(const QString& path, AccessUse use);
// The text of a failure with the advice after it, where there is any.
QString WithAccessAdvice(const QString& text, const QString& path, AccessUse use);

// The package that gives the site's files the operators' rights again (dpkg-reconfigure).
inline constexpr const char* kSitePackage = "qvs-vistrel";
