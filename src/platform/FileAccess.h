#pragma once
// Who may do what with a file that a save replaces: whether the user may
// write it at all, and carrying its owner, group, mode, access ACL and
// extended attributes over to the new file that takes its place. Not the
// access of a file made anew (TemporaryFiles makes it as the folder would),
// nor when a save writes in place (AtomicFile).
#include <sys/stat.h>

#include <string>

namespace trovalin {

// Whether the existing file may be written, asked the way a direct write
// would (0, or the errno it would give); the superuser is held to the modes.
int WritableError(const std::string& target, const struct stat& st);

// Whether the file belongs to another user than the one saving it, who then
// cannot give a new file its owner (only the superuser may).
bool OwnedByAnotherUser(const struct stat& st);

// Gives the new file `fd` everything of the old file `old` (whose stat is
// `st`) that decides who may do what with it; false when any of it cannot be
// given, as the new file would then grant other access than the old one.
bool TakeOverAccess(int fd, const std::string& old, const struct stat& st);

}  // namespace trovalin
