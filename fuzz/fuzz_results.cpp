// The results file's readers on any bytes: no crash and no sanitizer report. The
// simdjson reader accepts the arrays that nlohmann's reader accepts (as the files'
// strict JSON, a byte-order mark before them left out), and besides them only what
// the tree reader of the log accepts too (numbers a double cannot hold, lone
// surrogate escapes, which nlohmann refuses); the fields it picks out are what
// nlohmann reads there, the entries with a member of the wrong type left out; the
// re-rendered text is in the indented form, which the reader's form check
// recognises, and says what the input said.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "json_text.h"
#include "results_reader.h"
#include "review_selection.h"

using namespace pelmora;
using namespace pelmora::records;

namespace {

using nlohmann::ordered_json;

bool in_indented_form(std::string_view text) {
    if (text.empty() || text.back() == '\n' || text.find('\r') != std::string_view::npos)
        return false;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1))
        if (at > 0 && text[at - 1] == ' ')
            return false;
    return text.back() != ' ';
}

// Whether the reader leaves the entry out: a member of the wrong type.
bool mistyped(const ordered_json& entry) {
    if (!entry.is_object())
        return false;
    const auto wrong = [&](const char* key, auto right) {
        const auto it = entry.find(key);
        return it != entry.end() && !right(*it);
    };
    if (wrong("correct", [](const ordered_json& v) { return v.is_boolean(); }) ||
        wrong("timestamp", [](const ordered_json& v) { return v.is_string(); }) ||
        wrong("direction", [](const ordered_json& v) { return v.is_string(); }) ||
        wrong("typed", [](const ordered_json& v) { return v.is_string(); }) ||
        wrong("word_data", [](const ordered_json& v) { return v.is_object(); }))
        return true;
    const auto w = entry.find("word_data");
    if (w == entry.end())
        return false;
    const auto word = w->find("word");
    return word != w->end() && !word->is_string();
}

// The answer as nlohmann reads the entry must give the same fields.
void compare_entry(const records::Answer& e, const ordered_json& theirs) {
    const auto c = theirs.is_object() ? theirs.find("correct") : theirs.end();
    const bool graded = c != theirs.end() && c->is_boolean();
    FUZZ_CHECK(e.graded == graded, "whether the entry is graded differs");
    if (graded)
        FUZZ_CHECK(e.correct == c->get<bool>(), "\"correct\" differs");
    if (!theirs.is_object())
        return;
    const auto t = theirs.find("timestamp");
    const bool has_t = t != theirs.end() && t->is_string();
    FUZZ_CHECK(e.has_timestamp == has_t, "the presence of \"timestamp\" differs");
    if (has_t)
        FUZZ_CHECK(e.timestamp == t->get<std::string>(), "\"timestamp\" differs");
    const auto d = theirs.find("direction");
    const bool typed_card = d != theirs.end() && d->is_string() && *d == "ja-en";
    FUZZ_CHECK((e.direction == records::Direction::JapaneseToEnglish) == typed_card,
               "\"direction\" differs");
    const auto w = theirs.find("word_data");
    const bool has_w = w != theirs.end() && w->is_object();
    if (!has_w) {
        FUZZ_CHECK(!e.has_word, "a word without \"word_data\"");
        return;
    }
    FUZZ_CHECK(ordered_json::parse(e.word_data) == *w, "the text of \"word_data\" differs");
    const auto word = w->find("word");
    const bool has_word = word != w->end() && word->is_string();
    FUZZ_CHECK(e.has_word == has_word, "the presence of \"word\" differs");
    if (has_word)
        FUZZ_CHECK(e.word == word->get<std::string>(), "\"word\" differs");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    using records::ResultsLog;
    ResultsLog log;
    const ResultsLog::Verdict verdict = log.read_answers(std::string_view(text));
    // Read again in runs of one entry each, which parts the text at every entry break
    // it holds: the same verdict and the same answers.
    records::ResultsParser one_entry_runs(1);
    ResultsLog in_runs(&one_entry_runs);
    FUZZ_CHECK(in_runs.read_answers(std::string_view(text)) == verdict,
               "reading in runs gives another verdict");
    if (verdict == ResultsLog::Verdict::Read) {
        FUZZ_CHECK(in_runs.answers().size() == log.answers().size(),
                   "reading in runs gives another number of answers");
        for (std::size_t i = 0; i < log.answers().size(); ++i) {
            const records::Answer& a = log.answers()[i];
            const records::Answer& b = in_runs.answers()[i];
            FUZZ_CHECK(a.graded == b.graded && a.correct == b.correct &&
                           a.has_timestamp == b.has_timestamp && a.has_word == b.has_word &&
                           a.direction == b.direction && a.timestamp == b.timestamp &&
                           a.day == b.day && a.word == b.word && a.word_data == b.word_data &&
                           a.typed == b.typed && a.position == b.position,
                       "reading in runs gives another answer");
        }
    }
    std::vector<std::string> theirs;
    const std::string plain =
        text.starts_with(records::json_text::BYTE_ORDER_MARK) ? text.substr(3) : text;
    const bool they_accept = nlohmann_reads(plain, records::json_text::MAX_NESTING, theirs);
    const bool array = they_accept && theirs.front() == "[";
    std::string once;
    const bool accepted = records::json_text::canonicalize(text, once);
    if (!they_accept && accepted) {
        // JSON that nlohmann refuses: the readers of the log must agree among
        // themselves, and the rendering must come back as it went.
        FUZZ_CHECK(verdict == ResultsLog::Verdict::Read || verdict == ResultsLog::Verdict::NotArray,
                   "the reader refuses what the tree reader of the log takes");
        std::string twice;
        FUZZ_CHECK(records::json_text::canonicalize(once, twice) && twice == once,
                   "re-rendering is not idempotent");
        return 0;
    }
    if (verdict != ResultsLog::Verdict::NotArray)
        FUZZ_CHECK((verdict == ResultsLog::Verdict::Read) == array,
                   "the reader and nlohmann disagree on what is a JSON array");
    else
        FUZZ_CHECK(!array, "an array was taken for another value");
    if (verdict == ResultsLog::Verdict::Read) {
        const ordered_json tree = ordered_json::parse(text);
        std::size_t n = 0;
        for (std::size_t i = 0; i < tree.size(); ++i) {
            if (mistyped(tree[i]))
                continue;
            FUZZ_CHECK(n < log.answers().size(), "entries were lost");
            compare_entry(log.answers()[n++], tree[i]);
        }
        FUZZ_CHECK(n == log.answers().size(), "entries were added");
        try {
            records::extract_unique_incorrect(log.answers(), 20);
        } catch (const records::RecordError&) {
        }
    }

    FUZZ_CHECK(accepted == they_accept, "the tree reader and nlohmann disagree on what is JSON");
    if (!accepted)
        return 0;
    FUZZ_CHECK(in_indented_form(once), "the re-rendered text is not in the indented form");
    if (verdict == ResultsLog::Verdict::Read) {
        ResultsLog rendered;
        FUZZ_CHECK(rendered.check_form(once) == ResultsLog::Verdict::Read &&
                       rendered.in_indented_form(),
                   "the form check refuses the indented form");
    }
    ResultsLog checked;
    const bool in_form =
        checked.check_form(text) == ResultsLog::Verdict::Read && checked.in_indented_form();
    if (text == once)
        FUZZ_CHECK(verdict != ResultsLog::Verdict::Read || in_form,
                   "a text in the form was not recognised");
    if (in_form) {
        // Left as it is: only the spelling of numbers other than whole ones may differ.
        FUZZ_CHECK(ordered_json::parse(text) == ordered_json::parse(once),
                   "a text taken as in the form is not");
    }
    std::string twice;
    FUZZ_CHECK(records::json_text::canonicalize(once, twice),
               "the re-rendered text does not parse");
    FUZZ_CHECK(twice == once, "re-rendering is not idempotent");
    FUZZ_CHECK(ordered_json::parse(once) == ordered_json::parse(text),
               "re-rendering changed a value or the order of keys");
    return 0;
}
