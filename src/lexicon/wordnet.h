#pragma once
// The lexicon of WordNet, read through its C library: irregular forms from its
// exception lists, base forms by its morphology, senses from its synsets.
//
// The library keeps its open files and buffers in global state and is not safe to
// call from two threads, so every call of every WordNet object goes through one
// process-wide lock. The database is opened once, at the first question or by
// start_loading() on a thread of its own; a database that cannot be opened or read
// leaves the object unusable (it answers nothing) and writes one line to the error
// log.

#include <optional>
#include <string>
#include <thread>

#include "lexicon.h"

namespace pelmora::lexicon {

class WordNet final : public Lexicon {
public:
    // `folder` holds the database (index.noun, data.noun, verb.exc, …); empty: the
    // folder the library would choose itself (WNSEARCHDIR, WNHOME, or where Debian
    // installs wordnet-base). Objects on different folders in one process take turns
    // at the library, each reopening it; the program makes one.
    explicit WordNet(std::string folder = {});
    // Waits for a load that start_loading() began.
    ~WordNet() override;
    WordNet(const WordNet&) = delete;
    WordNet& operator=(const WordNet&) = delete;

    // Opens the database on a thread of its own and returns at once; a question asked
    // meanwhile waits for it. Once only: later calls do nothing. Called from the
    // thread that owns the object.
    void start_loading();
    // Opens the database unless done already, and says whether it can be used.
    bool load() const;

    bool usable() const override;
    std::vector<std::string> irregular_bases(std::string_view word,
                                             PartOfSpeech pos) const override;
    std::vector<std::string> base_forms(std::string_view word, PartOfSpeech pos) const override;
    bool share_sense(std::string_view a, std::string_view b, PartOfSpeech pos) const override;

private:
    // Opens the library on folder_ when it is open on another; false when unusable.
    // Called under the process-wide lock.
    bool ready() const;

    std::string folder_;
    // Whether the database could be opened and read, once tried. Under the lock.
    mutable std::optional<bool> usable_;
    std::thread loader_;
};

} // namespace pelmora::lexicon
