#include "file_failure.h"

#include "file_io.h"

namespace records {

RecordError unreadable(RecordError::Kind kind) {
    try {
        throw;
    } catch (const file_io::NotPlainFile& e) {
        return RecordError(kind, e.what()).about(e.path().string());
    } catch (const file_io::FileError& e) {
        return RecordError(kind, e.what());
    }
}

} // namespace records
