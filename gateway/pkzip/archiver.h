// The archiver behind `pkzip archive[.] spec...`: the names on its command
// line made DOS paths, each specification expanded by the DOS directory
// search, and one standard ZIP archive (deflated at the default level)
// written with libzip.
//
// Names are DOS paths when they start with a mapped drive ("F:\LIB\*.TXT",
// "F:NAME") or a server ("\\FS1\..."); any other name is a host path ("/"
// or "\" between directories, relative to the working directory), whose
// last part is matched as DOS would match it, so the command interpreter's
// host forms of DOS paths work the same. Every file is archived under its
// DOS name (upper case, 8.3, no directory) with its DOS date and time and
// attributes. Hidden and system files, and directories, are left out, as
// PKZIP leaves them out unless told otherwise.
//
// The archive is written under a temporary name that no directory search
// shows (one the gateway clears away at its next start if pkzip is killed)
// and renamed into place only when complete, replacing an archive of that
// name; on any failure nothing is left behind and an existing archive is
// untouched. Failures name the file as the command line wrote it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

// The command line's names as DOS paths: drives that no variable maps are
// lent to the host directories of host paths.
struct ArchiverNames {
  DriveMap drives;                 // ORVIK_DRIVES's drives and the lent ones
  std::string archive;             // DOS path of the archive, its name rule applied
  std::vector<std::string> specs;  // DOS forms of the specifications
};

// kInvalidArgument when a host directory finds no free drive letter.
Status MapArchiverNames(const DriveMap& drives, const std::string& archive,
                        const std::vector<std::string>& specs, ArchiverNames* names);

// The archive name rule: a last name ending in "." loses it and gets no
// extension; a last name without extension gets ".ZIP"; any other stays.
std::string ArchiveName(const std::string& name);

struct ArchiveMember {
  std::string name;   // stored name: the DOS name
  std::string path;   // DOS path of the file
  std::string shown;  // the file as the command line wrote it, for messages
  uint8_t attributes = 0;
  uint64_t size = 0;
  DosFileTime time;
};

// Adds the files the specification matches (normal, read-only and archive
// files; no directory, hidden or system entry), in name order. A file that
// is there already (through another specification) is not added twice; a
// different file under a name that is taken is left out with a line in
// *warnings, as is a specification that matches nothing. "DIR\" stands for
// "DIR\*.*". `shownSpec` is the specification as the command line wrote it.
Status AddMatchingFiles(const Dos& dos, const std::string& spec, const std::string& shownSpec,
                        std::vector<ArchiveMember>* members, std::vector<std::string>* warnings);

// Writes the archive of the members at the DOS path archivePath (its
// directory must exist); failures name it `shownArchive`. kNotFound when
// there are no members.
Status WriteArchive(Dos& dos, const std::string& archivePath, const std::string& shownArchive,
                    const std::vector<ArchiveMember>& members);

}  // namespace orvik
