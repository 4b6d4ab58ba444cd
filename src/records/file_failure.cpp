/*
 * Turns the exception being handled into a RecordError by rethrowing it and catching it by type.
 */
#include "file_failure.h"

#include "file_io.h"

namespace pelmora::records {

RecordError unreadable(RecordError::Kind kind) {
    try {
        // With no exception being handled, this calls std::terminate.
        throw;
    } catch (const platform::NotPlainFile& e) {
        return RecordError(kind, e.what()).about(e.path().string());
    } catch (const platform::FileError& e) {
        return RecordError(kind, e.what());
    }
}

} // namespace pelmora::records
