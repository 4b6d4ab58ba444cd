#pragma once
// The file calls, each job in a header of its own: how they fail (file_error.h),
// whole-file reads (file_text.h), crash-safe replacement (replace_file.h), locks
// between programs (file_lock.h) and a file open for reading and writing in place
// (open_file.h). The system calls under them are written once, in posix_file.h.

#include "file_error.h"
#include "file_lock.h"
#include "file_text.h"
#include "open_file.h"
#include "replace_file.h"

namespace pelmora::platform {} // namespace pelmora::platform
