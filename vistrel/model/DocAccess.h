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
// VISTREL_OPERATOR_GROUP names another, for trials and tests. None when no such group exists.
inline constexpr const char* kDefaultOperatorGroup = "quorvel";
QString OperatorGroupName();
std::optional<gid_t> OperatorGroup();

// The rights a document written at a path gets.
struct ServiceDocRights {
    // The operators' group exists: exactly 0660 with that group. Else the account is known: exactly
    // 0640 with its group, or 0600 when it is the writer's own.
    bool exact = false;
    mode_t mode = 0600;
    std::optional<gid_t> group;
    // The account is not on this computer: the file gets no wider rights than 0640 nor than the file it
    // replaces (0600 for a new one), and this tells the user so; also when the operators' group holds
    // the file and the account can read it neither as that group nor as its owner.
    QString problem;
};
ServiceDocRights ServiceDocumentRights(const QString& path);

// Gives a writer of the document those rights; a copy of it (the kept copy) gets them within the mode
// of the file it copies.
void GiveServiceRights(CFileWriter& file, const ServiceDocRights& rights, std::optional<mode_t> within = std::nullopt);

// The rights of a service folder that was just created (2770 with the operators' group where it exists,
// else 0750 with the account's group, or 0700), set through its descriptor and checked; false with a
// text for the user when the account is unknown (and there is no operators' group) or the rights did not
// take.
bool ApplyServiceFolderAccess(const QString& path, QString* error = nullptr);
