#pragma once
// Reading the results file: the whole text is checked as JSON by simdjson (structure,
// UTF-8, escapes, nesting no deeper than json::MAX_NESTING). A read takes each entry
// as a checked Answer and builds no tree of the history; a save instead asks whether
// the text is in the indented form, so that it can keep it as it is.

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "answer.h"
#include "file_io.h"

namespace records {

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

    // Reads with `parser`, which must outlive the reads; with none, with its own.
    explicit ResultsLog(ResultsParser* parser = nullptr) : parser_(parser) {}

    // Reads every entry as an Answer: each is handed to `sink` as soon as it is read,
    // or, without a sink, kept in answers(). A text found not to be JSON later still
    // gives NotJson. The texts of an answer live as long as this log. The file: Missing
    // when nothing is there; throws file_io::FileError when it exists but cannot be
    // read.
    Verdict read_answers(const std::filesystem::path& path, const AnswerSink& sink = {});
    // The same for a text already read into a padded buffer of at least padding()
    // bytes past its end, or for a text in memory.
    Verdict read_answers(file_io::FileText text, const AnswerSink& sink = {});
    Verdict read_answers(std::string_view text, const AnswerSink& sink = {});

    // Walks the text read last once more, each answer handed to `sink`; the answers
    // of the walk before are gone.
    Verdict read_again(const AnswerSink& sink);

    // Only checks the text, and tells whether it is in the indented form.
    Verdict check_form(file_io::FileText text);
    Verdict check_form(std::string_view text);

    static std::size_t padding();

    std::string_view text() const { return text_.view(); }
    const std::vector<Answer>& answers() const { return answers_; }
    // Whether a text checked by check_form is in the indented form already, byte for
    // byte (a number other than a whole one may keep any spelling).
    bool in_indented_form() const { return indented_; }
    // What is wrong with a text that is not JSON, for the error log.
    const std::string& problem() const { return problem_; }

private:
    template <typename Pass> Verdict walk(Pass& pass);

    file_io::FileText text_;
    std::vector<Answer> answers_;
    ResultsParser* parser_;
    std::deque<std::string> decoded_; // texts that held escapes, decoded
    std::string problem_;
    bool indented_ = false;
};

} // namespace records
