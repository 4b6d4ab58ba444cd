// A read of the results log as a whole: the file brought in a piece at a time, the
// runs of whole entries taken while each piece is fresh (entry_runs), what they leave
// to the on-demand walk (ondemand_walk), and the form check of a save.

#include "results_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <simdjson.h>

#include "entry_runs.h"
#include "error_log.h"
#include "indented_form.h"
#include "json_space.h"
#include "json_text.h"
#include "log_rewrite.h"
#include "ondemand_walk.h"

namespace pelmora::records {

struct ResultsParser::Buffers {
    simdjson::ondemand::parser parser;
    simdjson::dom::parser dom;
};

namespace {

// How much of the file one read brings in before its entries are parsed: small
// enough to stay in the processor's cache until the parser has been over it.
constexpr std::size_t PIECE = 512 * 1024;

// About how much of a log in another layout a save checks at once.
constexpr std::size_t RUN_CHECKED = 1024 * 1024;

// Whether the text begins as the indented form does: "[]", or "[", a line break and
// an element two spaces in.
bool could_be_indented(std::string_view text) {
    if (text == "[]")
        return true;
    if (!text.starts_with('['))
        return false;
    text.remove_prefix(1);
    if (!text.starts_with(records::json_text::LINE_BREAK))
        return false;
    text.remove_prefix(records::json_text::LINE_BREAK.size());
    return text.size() > 2 && text.starts_with("  ") && !is_space(text[2]);
}

// The token the walk stood on when it stopped, which the learner is told of; past
// the last token, the end of the text: reading ran to it.
const char* stop_location(simdjson::ondemand::document& doc, std::string_view text) {
    const char* at = nullptr;
    if (const auto error = doc.current_location().get(at))
        return error == simdjson::OUT_OF_BOUNDS ? text.data() + text.size() : nullptr;
    return at;
}

} // namespace

ResultsLog::Verdict ResultsLog::read_answers(const std::filesystem::path& path,
                                             const AnswerSink& sink) {
    const std::optional<platform::OpenFile> file = platform::OpenFile::open(path);
    if (!file)
        return Verdict::Missing;
    return read_answers(*file, file->opened_as().size, {}, sink);
}

ResultsLog::Verdict ResultsLog::read_answers(const platform::OpenFile& file, long long length,
                                             std::string_view known_end, const AnswerSink& sink) {
    start_read();
    const auto whole = static_cast<std::size_t>(std::max(length, 0LL));
    text_ = platform::FileText::with_room(whole, simdjson::SIMDJSON_PADDING);
    if (!sink)
        answers_.reserve(whole / 256 + 1);
    EntryRuns runs(parser().buffers().dom, parser().run_bytes(), decoded_, sink, answers_,
                   left_out_);
    // The last bytes are taken as `known_end` says only once all are in; until then
    // the runs stop short of them.
    const std::size_t held_back = std::min(known_end.size(), whole);
    while (text_.view().size() < whole) {
        if (stop_ && stop_->load(std::memory_order_relaxed))
            throw ReadStopped();
        const std::size_t got = file.read_more(text_, std::min(PIECE, whole - text_.view().size()));
        if (got == 0)
            break; // cut short meanwhile: what is there is read
        const std::size_t size = text_.view().size();
        if (size < whole)
            runs.take(text_.data(), std::min(size, whole - held_back), false);
    }
    if (text_.view().size() == whole && held_back != 0)
        std::memcpy(text_.data() + whole - held_back,
                    known_end.data() + known_end.size() - held_back, held_back);
    return finish_read(runs, sink);
}

ResultsLog::Verdict ResultsLog::read_answers(platform::FileText text, const AnswerSink& sink) {
    start_read();
    text_ = std::move(text);
    EntryRuns runs(parser().buffers().dom, parser().run_bytes(), decoded_, sink, answers_,
                   left_out_);
    return finish_read(runs, sink);
}

ResultsLog::Verdict ResultsLog::read_answers(std::string_view text, const AnswerSink& sink) {
    // Copied into a padded buffer, as a file would be read.
    return read_answers(platform::FileText::copy_of(text, simdjson::SIMDJSON_PADDING), sink);
}

ResultsLog::Verdict ResultsLog::read_again(const AnswerSink& sink) {
    start_read();
    EntryRuns runs(parser().buffers().dom, parser().run_bytes(), decoded_, sink, answers_,
                   left_out_);
    return finish_read(runs, sink, false);
}

void ResultsLog::start_read() {
    answers_.clear();
    decoded_.clear();
    problem_.clear();
    stopped_at_.reset();
    left_out_ = {};
    indented_ = false;
    if (!parser_)
        own_parser_ = std::make_unique<ResultsParser>();
}

ResultsParser& ResultsLog::parser() {
    return parser_ ? *parser_ : *own_parser_;
}

ResultsLog::Verdict ResultsLog::finish_read(EntryRuns& runs, const AnswerSink& sink,
                                            bool first_walk) {
    char* text = text_.data();
    const std::size_t size = text_.view().size();
    if (!sink && answers_.capacity() == 0)
        answers_.reserve(size / 256 + 1);
    runs.take(text, size, true);
    Verdict verdict = Verdict::Read;
    if (!runs.done()) {
        // The on-demand walk takes what the runs left: the whole text, or the entries
        // from the run that did not parse on, as an array of their own.
        const std::size_t from = runs.anchored() ? runs.resume_at() : 0;
        const char mark = runs.anchored() ? text[from] : '\0';
        if (runs.anchored())
            text[from] = '[';
        AnswerPass pass{sink, answers_, left_out_, runs.taken()};
        verdict = walk(pass, from);
        if (runs.anchored())
            text[from] = mark;
    }
    if (verdict == Verdict::Read && first_walk && left_out_.count != 0)
        platform::error_log::warning("the results file holds " + std::to_string(left_out_.count) +
                                     " entr" + (left_out_.count == 1 ? "y" : "ies") +
                                     " with a member of the wrong type, left out (first: entry " +
                                     std::to_string(left_out_.first + 1) + ", \"" +
                                     std::string(left_out_.first_member) + "\")");
    return verdict;
}

ResultsLog::Verdict ResultsLog::check_form(platform::FileText text) {
    start_read();
    text_ = std::move(text);
    // A text that does not begin as the indented form does is not in it: it is only
    // checked, a run of entries at a time, so that the parser's index of the tokens
    // never covers the whole log, which a rewrite holds beside it.
    if (!could_be_indented(text_.view()) && valid_in_runs())
        return Verdict::Read;
    FormPass pass{IndentedForm(text_.view())};
    const Verdict verdict = walk(pass, 0);
    indented_ = verdict == Verdict::Read && pass.form.kept();
    return verdict;
}

ResultsLog::Verdict ResultsLog::check_form(std::string_view text) {
    return check_form(platform::FileText::copy_of(text, simdjson::SIMDJSON_PADDING));
}

// Checks the text as JSON in runs of whole entries, each walked as an array of its
// own; true when all of them, and so the whole text, are valid. False when a run is
// not, or the entries cannot be told apart: then the walk of the whole text gives the
// verdict and names the place.
bool ResultsLog::valid_in_runs() {
    char* base = text_.data();
    const std::string_view text = text_.view();
    std::size_t i = 0;
    if (text.starts_with(records::json_text::BYTE_ORDER_MARK))
        i = records::json_text::BYTE_ORDER_MARK.size();
    const auto skip = [&](std::size_t k) {
        while (k < text.size() && is_space(text[k]))
            ++k;
        return k;
    };
    i = skip(i);
    if (i >= text.size() || text[i] != '[')
        return false;
    std::size_t run = i;
    i = skip(i + 1);
    if (i >= text.size() || text[i] == ']')
        return false; // nothing to part: the whole walk is as short
    const auto walk_run = [&](std::size_t to) {
        // The run's first and last bytes, a ',' or the log's own brackets, are made
        // brackets meanwhile.
        const char open = base[run], close = base[to];
        base[run] = '[';
        base[to] = ']';
        NoForm none;
        FormCheck<NoForm> pass{none};
        const bool ok = walk(pass, run, to + 1) == Verdict::Read;
        base[run] = open;
        base[to] = close;
        decoded_.clear();
        return ok;
    };
    for (;;) {
        const std::size_t end = value_end(text, i);
        const std::size_t after = skip(end);
        if (end <= i || after >= text.size())
            break;
        if (text[after] == ',') {
            if (after - run >= RUN_CHECKED && !walk_run(after))
                break;
            if (after - run >= RUN_CHECKED)
                run = after;
            i = skip(after + 1);
            continue;
        }
        if (text[after] != ']' || skip(after + 1) != text.size() || !walk_run(after))
            break;
        return true;
    }
    problem_.clear();
    stopped_at_.reset();
    return false;
}

std::size_t ResultsLog::padding() {
    return simdjson::SIMDJSON_PADDING;
}

std::string ResultsLog::kernel() {
    return simdjson::get_active_implementation()->name();
}

ResultsParser::ResultsParser(std::size_t run_bytes)
    : buffers_(std::make_unique<Buffers>()), run_bytes_(std::max<std::size_t>(run_bytes, 1)) {}
ResultsParser::~ResultsParser() = default;

// Walks the text from `from`, where an array must begin, to its end.
template <typename Pass>
ResultsLog::Verdict ResultsLog::walk(Pass& pass, std::size_t from, std::size_t to) {
    if (from == 0 && text_.view().starts_with(records::json_text::BYTE_ORDER_MARK))
        from = records::json_text::BYTE_ORDER_MARK.size();
    const std::string_view text =
        text_.view().substr(from, to == std::string_view::npos ? to : to - from);
    // simdjson takes a NUL byte for the end of a number or a literal; JSON allows
    // none outside an escape.
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        problem_ = "a NUL byte";
        stopped_at_ = static_cast<std::size_t>(static_cast<const char*>(nul) - text_.data());
        return fail_read();
    }
    simdjson::ondemand::parser& parser = this->parser().buffers().parser;
    // The log grows by one entry a save: with room to grow, the parser keeps its
    // buffers, whose pages are touched already, for many saves to come.
    if (parser.capacity() < text.size()) {
        const std::size_t room = std::min(text.size() + text.size() / 8, parser.max_capacity());
        if (const auto error = parser.allocate(std::max(room, text.size()), parser.max_depth())) {
            problem_ = simdjson::error_message(error);
            return fail_read();
        }
    }
    simdjson::ondemand::document doc;
    const simdjson::padded_string_view padded(text.data(), text.size(), text_.capacity() - from);
    if (const auto error = parser.iterate(padded).get(doc)) {
        problem_ = simdjson::error_message(error);
        // A text cut short is read to its end before the parser misses the close.
        if (error == simdjson::INCOMPLETE_ARRAY_OR_OBJECT || error == simdjson::UNCLOSED_STRING)
            return fail_at(text.data() + text.size());
        return fail_read();
    }
    simdjson::ondemand::json_type type;
    if (const auto error = doc.type().get(type)) {
        problem_ = simdjson::error_message(error);
        return fail_at(stop_location(doc, text));
    }
    if (type != simdjson::ondemand::json_type::array) {
        answers_.clear();
        return Verdict::NotArray;
    }
    simdjson::ondemand::value array;
    if (const auto error = doc.get_value().get(array)) {
        problem_ = simdjson::error_message(error);
        return fail_at(stop_location(doc, text));
    }
    pass.run(doc, array, decoded_, problem_);
    if (problem_.empty() && doc.current_location().error() != simdjson::OUT_OF_BOUNDS)
        problem_ = "text after the end";
    if (!problem_.empty())
        return fail_at(stop_location(doc, text));
    return Verdict::Read;
}

ResultsLog::Verdict ResultsLog::fail_read() {
    answers_.clear();
    return Verdict::NotJson;
}

ResultsLog::Verdict ResultsLog::fail_at(const char* at) {
    if (at != nullptr && at >= text_.data() && at <= text_.data() + text_.view().size())
        stopped_at_ = static_cast<std::size_t>(at - text_.data());
    return fail_read();
}

} // namespace pelmora::records
