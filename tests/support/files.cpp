#include "files.h"

#include <fstream>
#include <sstream>

#include <QDir>

using namespace pelmora;

namespace pelmora::test_support {

TempDir::TempDir() : old_(QDir::currentPath()) {
    QDir::setCurrent(dir_.path());
}

TempDir::~TempDir() {
    QDir::setCurrent(old_);
}

std::filesystem::path TempDir::path() const {
    return dir_.path().toStdString();
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace pelmora::test_support
