#pragma once
// Reading the results file: the whole text is checked as JSON by simdjson (structure,
// UTF-8, escapes, nesting no deeper than json::MAX_NESTING), and for each entry the
// few fields that the review selection and the daily tally need are kept. No tree of
// the whole history is built. The same walk tells whether the text is in the
// indented form, so that a save can keep it as it is.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "file_io.h"

// One element of the results file as these readers see it. Texts point into the
// ResultsLog that holds the entry.
struct ResultEntry {
    enum class Correct : std::uint8_t { Missing, False, True, NotBoolean };
    bool is_object = false;
    Correct correct = Correct::Missing;
    bool has_timestamp = false; // a text "timestamp"
    std::string_view timestamp;
    bool has_word_data = false; // an object "word_data"
    std::string_view word_data; // its JSON text as the file holds it
    bool has_word = false;      // a text "word" inside "word_data"
    std::string_view word;
};

// A parser's buffers, kept by whoever reads the log again and again: once touched,
// their pages cost no faults at the next read. It holds nothing of a file after the
// read that used it.
class ResultsParser {
public:
    ResultsParser();
    ~ResultsParser();
    ResultsParser(const ResultsParser&) = delete;
    ResultsParser& operator=(const ResultsParser&) = delete;

    struct Buffers;
    Buffers& buffers() { return *buffers_; }

private:
    std::unique_ptr<Buffers> buffers_;
};

class ResultsLog {
public:
    enum class Verdict { Missing, NotJson, NotArray, Read };
    using EntrySink = std::function<void(const ResultEntry&)>;

    // From now on a read with `entries` hands each entry to `sink` as soon as it is
    // read, instead of keeping it; a text found not to be JSON later still gives
    // NotJson. The texts in an entry live as long as this log.
    void hand_entries_to(EntrySink sink) { sink_ = std::move(sink); }
    // Reads with `parser`, which must outlive the reads, instead of a parser of
    // their own.
    void use_parser(ResultsParser& parser) { parser_ = &parser; }

    // Reads the file at `path`; Missing when nothing is there. With `entries` false
    // the text is only checked, and whether it is in the indented form told. Throws
    // file_io::FileError when the file exists but cannot be read.
    Verdict read(const std::filesystem::path& path, bool entries);
    // The same for a text already read into a padded buffer of at least
    // SIMDJSON_PADDING bytes past its end (see padding()).
    Verdict check(file_io::FileText text, bool entries);
    static std::size_t padding();
    // The same for a text in memory.
    Verdict check(std::string_view text, bool entries);

    std::string_view text() const { return text_.view(); }
    const std::vector<ResultEntry>& entries() const { return entries_; }
    // Whether a text read without entries is in the indented form already, byte for
    // byte (a number other than a whole one may keep any spelling).
    bool in_indented_form() const { return indented_; }
    // What is wrong with a text that is not JSON, for the error log.
    const std::string& problem() const { return problem_; }

private:
    Verdict check_text(bool entries);

    file_io::FileText text_;
    std::vector<ResultEntry> entries_;
    EntrySink sink_;
    ResultsParser* parser_ = nullptr;
    std::deque<std::string> decoded_; // texts that held escapes, decoded
    std::string problem_;
    bool indented_ = false;
};
