#pragma once
// The one translation of a failed file call into a failure of a read operation, for
// the public record calls: a file call's FileError stops at the call that made it
// and leaves as a RecordError. Private to src/records.

#include "record_error.h"

namespace pelmora::records {

// The FileError being handled, as a RecordError of `kind` with its detail; a
// NotPlainFile names the place of the program's own file it found taken. Only
// inside a catch block of platform::FileError.
RecordError unreadable(RecordError::Kind kind);

} // namespace pelmora::records
