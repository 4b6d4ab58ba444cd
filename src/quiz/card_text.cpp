#include "card_text.h"

#include "json_text.h"

namespace card_text {

namespace {
// A field in its text form. Review records come from the results file unchecked,
// so a missing or odd field shows as empty or as its JSON text instead of failing.
std::string text_of(const nlohmann::ordered_json& record, const char* key) {
    if (!record.is_object())
        return {};
    const auto it = record.find(key);
    if (it == record.end())
        return {};
    return json::plain_text(*it);
}
} // namespace

std::string question_text(const nlohmann::ordered_json& record, long long counter) {
    const bool has_rank = record.is_object() && record.contains("rank");
    // Appended piece by piece: GCC 12 at -O3 warns falsely about `"Q" + std::string`.
    std::string text = "Q";
    text += std::to_string(counter);
    text += ": ";
    text += text_of(record, "word");
    text += "（登録番号#";
    text += has_rank ? text_of(record, "rank") : "?";
    text += "）";
    return text;
}

std::string answer_text(const nlohmann::ordered_json& record) {
    std::string derivatives;
    if (record.is_object() && record.contains("derivatives") && record["derivatives"].is_array()) {
        bool first = true;
        for (const auto& d : record["derivatives"]) {
            if (!first)
                derivatives += ", ";
            first = false;
            derivatives += json::plain_text(d);
        }
    } else {
        derivatives = text_of(record, "derivatives");
    }
    return "意味: " + text_of(record, "meaning") + "\n派生語: " + derivatives +
           "\n例文: " + text_of(record, "example");
}

Stage stage_for(double ratio) {
    if (ratio < 0.5)
        return Stage::Red;
    if (ratio < 0.8)
        return Stage::Yellow;
    return Stage::Green;
}

const char* style_name(Stage stage) {
    switch (stage) {
    case Stage::Red:
        return "Red.Horizontal.TProgressbar";
    case Stage::Yellow:
        return "Yellow.Horizontal.TProgressbar";
    case Stage::Green:
        break;
    }
    return "Green.Horizontal.TProgressbar";
}

} // namespace card_text
