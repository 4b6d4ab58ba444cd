#pragma once
// Reading a large results file in two halves at once. The second half is read on a
// second thread while the first is read on the caller's; the caller waits for both
// before it goes on, so nothing the program does happens in another order. It only
// pays off on a text of megabytes, and then halves the wait on two cores.

#include <exception>
#include <string_view>
#include <system_error>
#include <thread>

#include "json_sax.h"

namespace json {

// Below this size a second thread costs more than it saves.
inline constexpr std::size_t SPLIT_MIN_SIZE = 1024 * 1024;

// Where the second half may start: the opening brace of an element of the top-level
// array near the middle, as the indented form lays it out, or npos.
std::size_t split_point(std::string_view text);

// Reads `text` as parse() does. Returns Complete when `first` saw the whole text (a
// small text, no split point, or a guess that did not hold), Stopped when the text is
// JSON and `first` saw the part before the split while `second` saw the rest, and
// Invalid when the text is not JSON, with `error` as parse() would set it. `second`
// starts at an element of the top-level array, one level deep.
template <class Handler>
Outcome parse_in_two(std::string_view text, Handler& first, Handler& second, ParseError* error) {
    const std::size_t split =
        text.size() >= SPLIT_MIN_SIZE && std::thread::hardware_concurrency() > 1
            ? split_point(text)
            : std::string_view::npos;
    if (split == std::string_view::npos)
        return parse_part(text, first, error, Part{});

    ParseError second_error;
    Outcome second_outcome = Outcome::Invalid;
    std::exception_ptr second_failure;
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                second_outcome = parse_part(text, second, &second_error, Part{split});
            } catch (...) {
                second_failure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        return parse_part(text, first, error, Part{}); // no thread to be had
    }
    // Whatever happens on this thread, the worker is waited for before returning.
    struct Join {
        std::thread& t;
        ~Join() {
            if (t.joinable())
                t.join();
        }
    } join{worker};

    const Outcome outcome = parse_part(text, first, error, Part{0, split});
    worker.join();
    if (second_failure)
        std::rethrow_exception(second_failure);
    if (outcome != Outcome::Stopped)
        return outcome; // the first parse read everything itself
    if (second_outcome == Outcome::Complete)
        return Outcome::Stopped;
    if (error)
        *error = second_error;
    return Outcome::Invalid;
}

} // namespace json
