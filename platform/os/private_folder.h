#pragma once
// This user's private runtime folder, where programs of the same user meet
// (the host's control socket lives there).
//
// Location: $XDG_RUNTIME_DIR/quorvane when XDG_RUNTIME_DIR is an absolute
// path, else <temporary folder>/quorvane-<uid> (KnownFolder::Temp).
// Rules: the folder is created with mode 0700 (its parents as usual); an
// existing one must be a folder, not a link, owned by this user (effective
// uid); group and other permission bits on it are removed. A folder that
// breaks a rule is not used, and the caller gets the reason.
//
// Example:
//   QString why;
//   const QString dir = PrivateRuntimeFolder(true, &why); // "/run/user/1000/quorvane"
//   if (dir.isEmpty()) log(why);
#include <QString>

namespace platform {

// The folder's path by the rules above, whether or not it exists.
QString PrivateRuntimeFolderPath();

// The checked folder (created when `create` and missing); empty when it is
// missing (and not to be created) or breaks a rule, with the reason in `error`.
QString PrivateRuntimeFolder(bool create, QString* error = nullptr);

// Applies the rules to one path; true when it is usable.
bool EnsurePrivateFolder(const QString& path, bool create, QString* error = nullptr);

} // namespace platform
