#pragma once
// The space JSON allows between tokens, as both readers of the results log skip it.

#include <cstdint>
#include <string_view>

namespace pelmora::records {

inline bool is_space(char c) {
    // One comparison and one bit test: this is asked of every byte between tokens.
    constexpr std::uint64_t spaces = 1ULL << ' ' | 1ULL << '\t' | 1ULL << '\r' | 1ULL << '\n';
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' && (spaces >> u & 1) != 0;
}

inline std::string_view trim_end(std::string_view s) {
    while (!s.empty() && is_space(s.back()))
        s.remove_suffix(1);
    return s;
}
} // namespace pelmora::records
