#pragma once
// What a JSON text says, as the flat sequence of events of nlohmann's reader: values
// in order, keys in order, no tree. Two texts that say the same have the same
// events, however they are laid out, and comparing them needs no recursion, so
// values nested thousands deep can be compared too.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pelmora::test_support {

class JsonEvents {
public:
    using json = nlohmann::ordered_json;

    bool null() { return add("null"); }
    bool boolean(bool v) { return add(v ? "true" : "false"); }
    bool number_integer(std::int64_t v) { return add("n:" + std::to_string(v)); }
    bool number_unsigned(std::uint64_t v) { return add("n:" + std::to_string(v)); }
    bool number_float(double v, const std::string&) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "n:%.17g", v);
        return add(buf);
    }
    bool string(std::string& v) { return add("s:" + v); }
    bool binary(json::binary_t&) { return add("binary"); }
    bool start_object(std::size_t) { return add("{"); }
    bool key(std::string& k) { return add("k:" + k); }
    bool end_object() { return add("}"); }
    bool start_array(std::size_t) { return add("["); }
    bool end_array() { return add("]"); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    std::vector<std::string> events;

private:
    bool add(std::string e) {
        events.push_back(std::move(e));
        return true;
    }
};

// The events of `text`, or false when nlohmann's reader does not accept it.
inline bool json_events(const std::string& text, std::vector<std::string>& out) {
    JsonEvents handler;
    const bool ok = nlohmann::ordered_json::sax_parse(text, &handler);
    out = std::move(handler.events);
    return ok;
}

} // namespace pelmora::test_support
