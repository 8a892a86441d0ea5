#pragma once
// Access rights of a written configuration document. The service reads its document under its own
// account: the file gets that account's group with read access, the writer keeps read and write, and
// nobody else gets anything. When the service runs as the writer itself the file is the owner's alone.
#include <QString>

// The account the services run under: HKLM value "ServiceAccount" under the application key.
inline constexpr const char* kServiceAccountValue = "ServiceAccount";
inline constexpr const char* kDefaultServiceAccount = "quorvel";
QString ServiceAccountName();

// Sets the rights of a written file (mode 0640 with the account's group, or 0600 when the account is the
// writer) and checks the result; false with a text for the user when the account is unknown or the
// rights did not take.
bool ApplyServiceAccess(const QString& path, QString* error = nullptr);
// The same for a service folder that was just created (0750, or 0700), so the account can reach its
// document.
bool ApplyServiceFolderAccess(const QString& path, QString* error = nullptr);
