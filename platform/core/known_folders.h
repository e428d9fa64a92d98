#pragma once
// The folders the system keeps its files in, mapped onto XDG locations.
//
// Each folder can be redirected by an environment variable so tests and
// special installs never touch the real home folder:
//   LocalAppData     PLANQUILL_LOCALAPPDATA     default $XDG_DATA_HOME (~/.local/share when unset or relative)
//   Documents        PLANQUILL_DOCUMENTS        default the XDG documents folder (~/Documents)
//   CommonDocuments  PLANQUILL_COMMONDOCUMENTS  default /srv/public/Documents
//   CommonAppData    PLANQUILL_COMMONAPPDATA    default /var/lib
//   Temp             PLANQUILL_TEMP             default $TMPDIR (/tmp)
//   ProgramDir       PLANQUILL_PROGRAMDIR       default /opt/Quorvane (the maker's program folder)
//   Desktop          PLANQUILL_DESKTOP          default the XDG desktop folder (~/Desktop)
//   System           PLANQUILL_SYSTEM           default the system library folder of this
//                                               architecture (/usr/lib/x86_64-linux-gnu)
// The machine-wide folders (CommonDocuments, CommonAppData) fall back to the
// per-user one (Documents, LocalAppData) when this user cannot write there.
// Paths are absolute and carry no trailing delimiter; folders are not created.
#include <QString>

namespace platform {

enum class KnownFolder {
    LocalAppData,
    Documents,
    CommonDocuments,
    CommonAppData,
    Temp,
    ProgramDir,
    Desktop,
    System,
};

QString KnownFolderPath(KnownFolder folder);

// The folder at its own location, without the per-user fallback (the
// override variable still applies): for reading machine-wide files, which a
// per-user file must never stand in for.
//   MachineFolderPath(KnownFolder::CommonAppData)   // "/var/lib", even when read-only
QString MachineFolderPath(KnownFolder folder);

// The environment variable that overrides a folder ("PLANQUILL_LOCALAPPDATA").
const char* KnownFolderEnvVar(KnownFolder folder);

// True when the folder exists and is writable, or when it does not exist and
// its nearest existing ancestor is a writable folder (so it can be created).
bool IsFolderWritable(const QString& path);

} // namespace platform
