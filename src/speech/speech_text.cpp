/*
 * Picks the string a card may say aloud at its present step, and cuts a long string into pieces.
 * spoken_text passes the chosen field through collapse_blanks, so a field of nothing but blanks
 * comes out empty, the sign for nothing to hear. pieces counts bytes and takes just the plain
 * space as a place to cut, which suits text that collapse_blanks has been over.
 */
#include "speech_text.h"

#include <algorithm>

namespace pelmora::speech {

namespace speech_text {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string collapse_blanks(const std::string& text) {
    std::string out;
    bool pending_space = false;
    for (const char c : text) {
        if (is_blank(c)) {
            // A blank is only noted here and written once a later character comes, so none lead or
            // trail: " a \n b " gives "a b".
            pending_space = !out.empty();
            continue;
        }
        if (pending_space)
            out += ' ';
        pending_space = false;
        out += c;
    }
    return out;
}

} // namespace

std::string spoken_text(const records::Word& word, CardStep step, Part part) {
    if (step == CardStep::None)
        return {};
    if (part == Part::Word)
        return word.word_is_text ? collapse_blanks(word.word) : std::string();
    if (step == CardStep::Presented || !word.example_is_text)
        return {};
    return collapse_blanks(word.example);
}

std::vector<std::string> pieces(const std::string& text, std::size_t longest) {
    std::vector<std::string> out;
    // With 0 the cut would fall at `start` and the loop would never move on.
    longest = std::max<std::size_t>(longest, 1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t cut = text.size();
        if (text.size() - start > longest) {
            const std::size_t limit = start + longest; // the piece ends at or before it
            cut = std::string::npos;
            // Going down from the limit finds the last sentence end that fits: "Hi. Go on now."
            // with `longest` 6 is cut at 3, giving "Hi." first.
            for (std::size_t i = limit; cut == std::string::npos && i > start + 1; --i)
                if (text[i] == ' ' &&
                    (text[i - 1] == '.' || text[i - 1] == '!' || text[i - 1] == '?'))
                    cut = i;
            for (std::size_t i = limit; cut == std::string::npos && i > start; --i)
                if (text[i] == ' ')
                    cut = i;
            if (cut == std::string::npos) {
                cut = limit;
                // Not inside a UTF-8 sequence.
                while (cut > start + 1 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                    --cut;
            }
        }
        out.push_back(text.substr(start, cut - start));
        start = cut;
        while (start < text.size() && text[start] == ' ')
            ++start;
    }
    return out;
}

} // namespace speech_text

} // namespace pelmora::speech
