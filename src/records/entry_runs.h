#pragma once
// The answers of a log in the indented form, read a run of whole entries at a time
// while its bytes are still in the processor's cache. simdjson's stage 1 checks a
// run's UTF-8 and strings and indexes its tokens; a strict walk of that index then
// checks the grammar, each number and literal and the depth, and takes the fields,
// each text at its place in the log. A run holding an escape is checked by
// simdjson's DOM parser first, or, when that parser refuses it (a lone surrogate
// escape), by the walk itself. Any run that does not parse this way, and any text not
// in that form, is left to the on-demand walk from that run on, which gives the
// verdict and the problem as a whole read would; the answers of the runs before it
// stand.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "answer.h"
#include "entry_fields.h"

namespace pelmora::records {

class EntryRuns {
public:
    EntryRuns(simdjson::dom::parser& parser, std::size_t run_bytes,
              std::deque<std::string>& decoded, const AnswerSink& sink, std::vector<Answer>& kept,
              LeftOut& left_out)
        : parser_(parser), run_bytes_(run_bytes), decoded_(decoded), sink_(sink), kept_(kept),
          left_out_(left_out) {}

    // Takes the runs of whole entries among the first `size` bytes of `text`; with
    // `last`, the text is complete and is taken to its end.
    void take(char* text, std::size_t size, bool last);

    // Whether the whole text was taken; else the walk goes on from resume_at().
    bool done() const { return done_; }
    // Whether the text opens an array, so that the walk may go on from resume_at(),
    // the '[' or ',' before the entries not yet taken; else it reads the whole text.
    bool anchored() const { return anchored_; }
    std::size_t resume_at() const { return start_; }
    std::size_t taken() const { return position_; }

private:
    // Bigger than any run the breaks make; beyond it the text is not read in runs.
    static constexpr std::size_t MAX_RUN = 16 * 1024 * 1024;
    // How entry_member reads the value that stands next, `depth` containers deep.
    struct Member;

    void give_up() { given_up_ = true; }
    bool run(char* text, std::size_t to);
    bool entries(const char* base);
    bool fields(Answer& a);
    bool word_data(Answer& a);
    bool key(std::string_view& name);
    bool text(std::string_view& out);
    [[gnu::noinline]] bool decode(std::string_view raw, std::string_view& out);
    std::string_view token() const;
    template <std::size_t N> bool literal(const char (&word)[N]) const;
    bool value(int depth);
    char peek() const;
    char next();
    bool expect(char c);
    std::optional<Day> day(std::string_view timestamp);

    simdjson::dom::parser& parser_;
    std::size_t run_bytes_;
    std::deque<std::string>& decoded_;
    const AnswerSink& sink_;
    std::vector<Answer>& kept_;
    LeftOut& left_out_;
    std::vector<Answer> staged_; // a run's answers, handed on once it all parsed
    std::size_t start_ = 0;
    std::size_t position_ = 0;
    bool started_ = false;
    bool anchored_ = false;
    bool given_up_ = false;
    bool done_ = false;
    const char* base_ = nullptr;
    const std::uint32_t* index_ = nullptr;
    std::size_t count_ = 0;
    std::size_t at_ = 0;
    bool have_day_ = false;
    bool day_key_whole_ = false;
    bool checked_ = false; // the DOM parser has checked the run
    // The walk checks each escaped text itself: the DOM parser refused the run, as it
    // refuses a lone surrogate escape, which is still JSON.
    bool own_escapes_ = false;
    std::string_view day_key_;
    std::optional<Day> day_;
};

} // namespace pelmora::records
