#pragma once
// The results file as read for the review selection and the daily tally: the text
// itself plus, for each entry, where the few fields these readers need lie in it.
// Reading this way touches each byte once and keeps no tree of the whole history.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "file_io.h"
#include "json_sax.h"

struct ResultLog {
    struct Span {
        std::size_t begin = 0;
        std::size_t length = 0;
        bool escaped = false;
    };
    struct Entry {
        enum class Correct : std::uint8_t { Missing, False, True, NotBoolean };
        bool is_object = false;
        Correct correct = Correct::Missing;
        bool has_timestamp = false; // a text "timestamp"
        Span timestamp;             // raw text between the quotation marks
        bool has_word_data = false; // an object "word_data"
        std::size_t word_data_begin = 0, word_data_end = 0;
        bool has_word = false; // a text "word" inside "word_data"
        Span word;
    };

    // The whole text of the file, valid for as long as the log (or a copy) lives.
    std::string_view text;
    bool is_array = false; // whether the top-level value is an array
    std::vector<Entry> entries;

    // The decoded text of a span.
    std::string decode(const Span& span) const;

    // Holds the memory behind `text`.
    std::shared_ptr<const void> storage;
};

// Reads `text` into `log`. Returns false when the text is not JSON.
bool read_result_log(std::string text, ResultLog& log, json::ParseError* error = nullptr);
// The same for a file's text as read (or mapped) by file_io, without copying it.
bool read_result_log(file_io::FileText text, ResultLog& log, json::ParseError* error = nullptr);
