#include "data_manager.h"

#include <sys/stat.h>

#include "record_files.h"

namespace data_manager {

void ensure_data_folder() {
    struct stat st {};
    if (::lstat(DATA_FOLDER.c_str(), &st) == 0)
        return; // whatever stands there is left alone
    std::error_code ec;
    std::filesystem::create_directories(DATA_FOLDER, ec);
    if (ec)
        throw StudyError(MSG_FOLDER, "cannot create " + DATA_FOLDER + ": " + ec.message());
}

} // namespace data_manager
