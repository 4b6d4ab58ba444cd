/*
 * Copies one raw JSON record into the plain strings a card shows, accepting fields of other kinds
 * than text, and notes separately which ones were real strings.
 */
#include "word.h"

#include "json_text.h"

namespace pelmora::records {

Word word_from(const records::WordRecord& record) {
    Word w;
    w.raw = record;
    if (!record.is_object())
        return w;
    const auto text_of = [&](const char* key) {
        const auto it = record.find(key);
        return it == record.end() ? std::string() : records::json_text::plain_text(*it);
    };
    const auto is_text = [&](const char* key) {
        const auto it = record.find(key);
        return it != record.end() && it->is_string();
    };
    w.word = text_of("word");
    w.meaning = text_of("meaning");
    if (const auto d = record.find("derivatives"); d != record.end()) {
        if (d->is_array())
            for (const auto& item : *d)
                w.derivatives.push_back(records::json_text::plain_text(item));
        else
            w.derivatives.push_back(records::json_text::plain_text(*d));
    }
    w.example = text_of("example");
    if (record.contains("rank"))
        w.rank = text_of("rank");
    // By now every value is a string, so the kind is asked of the record itself: a "word" of 7
    // gives word_is_text false.
    w.word_is_text = is_text("word");
    w.example_is_text = is_text("example");
    return w;
}

} // namespace pelmora::records
