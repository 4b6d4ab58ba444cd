#pragma once
// The table that ts-fsrs made once for the memory model (tools/fsrs-oracle), read
// once for a test program.

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "files.h"

namespace pelmora::test_support {

inline const nlohmann::ordered_json& memory_model_oracle() {
    static const nlohmann::ordered_json table = [] {
        const char* src = std::getenv("PELMORA_SOURCE_DIR");
        return nlohmann::ordered_json::parse(read_file(
            std::string(src ? src : ".") + "/tests/records/data/memory_model_oracle.json"));
    }();
    return table;
}

} // namespace pelmora::test_support
