#pragma once
// Whether a program file may be started for a user, as sudo and ssh judge a file they trust: the file and
// every folder on its way from / (each link on the way resolved, and its folders judged too) belong to
// root or to the user, and no one else can write them. A folder that others may write but that is sticky
// (the root folder of a site, /tmp) lets only an entry's owner replace it, so there the entry itself must
// be root's or the user's. Anything else is another user's to change, and runs as this user: refused.
#include <QString>

#include <sys/types.h>

struct ProgramTrust {
  bool trusted = false;
  QString refuser;  // the file or folder that another user can change (or that is not there)
  QString why;      // "belongs to op:quorvel with the rights 0775", "is not a regular file", ...
};

// path must be a full path; user the account that would run it.
ProgramTrust JudgeProgramFile(const QString& path, uid_t user);
