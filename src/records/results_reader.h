#pragma once
// Reading the results file: the whole text is checked as JSON by simdjson (structure,
// UTF-8, escapes, nesting no deeper than records::json_text::MAX_NESTING). A read takes each entry
// as a checked Answer and builds no tree of the history; a save instead asks whether
// the text is in the indented form, so that it can keep it as it is.

#include <atomic>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer.h"
#include "entry_fields.h"
#include "file_io.h"

namespace pelmora::records {

// A parser's buffers, kept by whoever reads the log again and again: once touched,
// their pages cost no faults at the next read. It holds nothing of a file after the
// read that used it.
class ResultsParser {
public:
    // A log in the indented form is parsed in runs of whole entries of about
    // `run_bytes` each (tests make them small, to cross many run ends).
    static constexpr std::size_t RUN_BYTES = 256 * 1024;
    explicit ResultsParser(std::size_t run_bytes = RUN_BYTES);
    ~ResultsParser();
    ResultsParser(const ResultsParser&) = delete;
    ResultsParser& operator=(const ResultsParser&) = delete;

    struct Buffers;
    Buffers& buffers() { return *buffers_; }
    std::size_t run_bytes() const { return run_bytes_; }

private:
    std::unique_ptr<Buffers> buffers_;
    std::size_t run_bytes_;
};

class EntryRuns;

// Thrown by a read told to stop: nobody waits for its answers any more.
class ReadStopped : public std::exception {
public:
    const char* what() const noexcept override { return "the read was stopped"; }
};

class ResultsLog {
public:
    enum class Verdict { Missing, NotJson, NotArray, Read };

    // Reads with `parser`, which must outlive the reads; with none, with its own.
    explicit ResultsLog(ResultsParser* parser = nullptr) : parser_(parser) {}

    // Reads every entry as an Answer: each is handed to `sink` as soon as it is read,
    // or, without a sink, kept in answers(). A text found not to be JSON later still
    // gives NotJson. A byte-order mark before the text is read as if it were not
    // there. An entry with a member of the wrong type ("correct" not true or false,
    // "timestamp", "direction", "typed" or the record's "word" not a text,
    // "word_data" no object) is handed to nobody, and a read that leaves any out
    // says so in one line of the error log. The texts of an answer live as long as this log. The
    // file: Missing when nothing is there; throws platform::FileError when it exists but cannot be
    // read.
    Verdict read_answers(const std::filesystem::path& path, const AnswerSink& sink = {});
    // The same for the first `length` bytes of an open file, read a piece at a time
    // and each piece parsed while it is fresh. A file found shorter is read as far as
    // it goes. When all `length` bytes are there, their last ones are taken to be
    // `known_end`: the end seen when the length was known to be whole, which another
    // program's append may be rewriting meanwhile.
    Verdict read_answers(const platform::OpenFile& file, long long length,
                         std::string_view known_end, const AnswerSink& sink = {});
    // The same for a text already read into a padded buffer of at least padding()
    // bytes past its end, or for a text in memory.
    Verdict read_answers(platform::FileText text, const AnswerSink& sink = {});
    Verdict read_answers(std::string_view text, const AnswerSink& sink = {});

    // A read of a file from now on looks at `stop` between its pieces and, once it is
    // set, ends with ReadStopped.
    void stop_when(const std::atomic<bool>* stop) { stop_ = stop; }

    // Walks the text read last once more, each answer handed to `sink`; the answers
    // of the walk before are gone. What it leaves out was logged by the first read.
    Verdict read_again(const AnswerSink& sink);

    // Only checks the text, and tells whether it is in the indented form.
    Verdict check_form(platform::FileText text);
    Verdict check_form(std::string_view text);

    static std::size_t padding();
    // The name of the simdjson kernel the reads run on (for example "haswell", or
    // "fallback" where SIMDJSON_FORCE_IMPLEMENTATION asks for it).
    static std::string kernel();

    std::string_view text() const { return text_.view(); }
    const std::vector<Answer>& answers() const { return answers_; }
    // Whether a text checked by check_form is in the indented form already, byte for
    // byte (a number other than a whole one may keep any spelling).
    bool in_indented_form() const { return indented_; }
    // What is wrong with a text that is not JSON, for the error log.
    const std::string& problem() const { return problem_; }
    // For a text that is not JSON: the byte of text() where the reading stopped, when
    // the parser could tell.
    std::optional<std::size_t> stopped_at() const { return stopped_at_; }

private:
    void start_read();
    ResultsParser& parser();
    Verdict finish_read(EntryRuns& runs, const AnswerSink& sink, bool first_walk = true);
    // Walks the text from `from` up to `to` (its end by default).
    template <typename Pass>
    Verdict walk(Pass& pass, std::size_t from, std::size_t to = std::string_view::npos);
    bool valid_in_runs();
    Verdict fail_read();
    // The same, with `at` the byte the reading stopped on (null when not known).
    Verdict fail_at(const char* at);

    platform::FileText text_;
    std::vector<Answer> answers_;
    ResultsParser* parser_;
    std::unique_ptr<ResultsParser> own_parser_; // when none was given
    const std::atomic<bool>* stop_ = nullptr;
    std::deque<std::string> decoded_; // texts that held escapes, decoded
    std::string problem_;
    std::optional<std::size_t> stopped_at_;
    LeftOut left_out_;
    bool indented_ = false;
};

} // namespace pelmora::records
