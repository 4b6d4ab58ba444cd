#include "speech_text.h"

namespace speech_text {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string collapse_blanks(const std::string& text) {
    std::string out;
    bool pending_space = false;
    for (const char c : text) {
        if (is_blank(c)) {
            pending_space = !out.empty();
            continue;
        }
        if (pending_space)
            out += ' ';
        pending_space = false;
        out += c;
    }
    return out;
}

} // namespace

std::string spoken_text(const nlohmann::ordered_json& record, CardStep step, Part part) {
    if (step == CardStep::None || !record.is_object())
        return {};
    if (part == Part::Example && step == CardStep::Presented)
        return {};
    const auto it = record.find(part == Part::Word ? "word" : "example");
    if (it == record.end() || !it->is_string())
        return {};
    return collapse_blanks(it->get<std::string>());
}

} // namespace speech_text
