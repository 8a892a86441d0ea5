#pragma once
// Access rights of a written configuration document. The service reads its document under its own
// account: the file gets that account's group with read access, the writer keeps read and write, and
// nobody else gets anything. When the service runs as the writer itself the file is the owner's alone.
// Where the site's operators' group exists, the file gets that group instead, with read and write, whoever
// writes it, so that every operator reads and saves over what another (or root) saved; the service
// account then reads through the group.
// The rights are the new file's before it takes the document's name, set through its descriptor.
#include <QString>
#include <optional>
#include <sys/types.h>

class CFileWriter;

// The account the services run under: HKLM value "ServiceAccount" under the application key.
inline constexpr const char* kServiceAccountValue = "ServiceAccount";
inline constexpr const char* kDefaultServiceAccount = "quorvel";
QString ServiceAccountName();

// The site's operators: the system group that the package makes (the same name as there). The setting
// VISTREL_OPERATOR_GROUP names another, for trials and tests.
inline constexpr const char* kDefaultOperatorGroup = "quorvel";
QString OperatorGroupName();

// The group database's answer for a group: its id, none when there is no such group, or a look-up that
// failed (a directory service that does not answer) with its errno.
struct GroupLookUp {
    std::optional<gid_t> gid;
    int error = 0;
};
GroupLookUp LookUpOperatorGroup();
// Tests: answers the group look-ups in the system's place (null gives them back to the system).
using GroupLookUpFn = GroupLookUp (*)(const QByteArray& name);
void SetGroupLookUpForTests(GroupLookUpFn lookUp);

// Whether the account (of the primary group gid) is a member of the group by the group database.
bool AccountInGroup(const QString& account, gid_t gid, gid_t group);

// The rights a document written at a path gets.
struct ServiceDocRights {
    // The operators' group exists: exactly 0660 with that group. Else the account is known: exactly
    // 0640 with its group, or 0600 when it is the writer's own.
    bool exact = false;
    mode_t mode = 0600;
    std::optional<gid_t> group;
    // The account is not on this computer (a workstation) and there is no operators' group: the file
    // gets no wider rights than 0640 nor than the file it replaces (0600 for a new one).
    // The note for the user: the account is on this computer, and the operators' group holds the files,
    // but the account is no member, so the services cannot read them.
    QString problem;
    // The operators' group could not be looked up: no rights can be chosen, so nothing is written.
    QString refusal;
};
ServiceDocRights ServiceDocumentRights(const QString& path);

// Gives a writer of the document those rights; a copy of it (the kept copy) gets them within the mode
// of the file it copies.
void GiveServiceRights(CFileWriter& file, const ServiceDocRights& rights, std::optional<mode_t> within = std::nullopt);

// The rights of a service folder that was just created (2770 with the operators' group where it exists,
// else 0750 with the account's group, or 0700; without either, the folder keeps its own), set through
// its descriptor and checked; false with a text for the user when they did not take, or when the
// operators' group could not be looked up.
bool ApplyServiceFolderAccess(const QString& path, QString* error = nullptr);
