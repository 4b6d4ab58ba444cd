#pragma once
// The answers that results_writer logs, so that a test can tell exactly which
// entries the results file must hold.

#include <string>

#include <nlohmann/json.hpp>

namespace pelmora {

namespace writer_record {

inline std::string word(const std::string& prefix, long long k) {
    return prefix + std::to_string(k);
}

// Non-ASCII text, characters that need escaping and a nested list, so that every
// write renders more than plain ASCII.
inline nlohmann::ordered_json record(const std::string& prefix, long long k) {
    nlohmann::ordered_json r = nlohmann::ordered_json::object();
    r["word"] = word(prefix, k);
    r["meaning"] = "意味 " + std::to_string(k);
    r["derivatives"] = {word(prefix, k) + "-ness", "派生"};
    r["example"] = "Say \"" + word(prefix, k) + "\"\tnow.";
    r["rank"] = k;
    return r;
}

inline bool correct(long long k) {
    return k % 3 != 0;
}

} // namespace writer_record

} // namespace pelmora
