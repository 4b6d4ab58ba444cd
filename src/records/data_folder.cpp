#include "records.h"

#include <sys/stat.h>

namespace pelmora::records {

void Records::ensure_data_folder() const {
    const std::string folder = paths_.data_folder.string();
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0)
        return; // whatever stands there is left alone
    std::error_code ec;
    std::filesystem::create_directories(paths_.data_folder, ec);
    if (ec)
        throw RecordError(RecordError::Kind::FolderNotCreated,
                          "cannot create " + folder + ": " + ec.message());
}

} // namespace pelmora::records
