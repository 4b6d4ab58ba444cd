#include "wordnet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "error_log.h"

// Last: the library's header defines short macro names (NOUN, bit, …).
#include <wn.h>

namespace pelmora::lexicon {

namespace {

// The library's own state, shared by every object of the process.
struct Library {
    bool initialised = false;               // wninit() has succeeded once
    std::optional<std::string> open_folder; // where it is open and checked
    std::FILE* exceptions[4] = {};          // noun, verb, adj, adv .exc: its lists
};

std::mutex& library_lock() {
    static std::mutex lock;
    return lock;
}

Library& library() {
    static Library state;
    return state;
}

constexpr const char* EXCEPTION_FILES[] = {"noun.exc", "verb.exc", "adj.exc", "adv.exc"};

int wn_pos(PartOfSpeech pos) {
    switch (pos) {
    case PartOfSpeech::Noun:
        return NOUN;
    case PartOfSpeech::Verb:
        return VERB;
    case PartOfSpeech::Adjective:
        return ADJ;
    case PartOfSpeech::Adverb:
        break;
    }
    return ADV;
}

std::size_t slot(PartOfSpeech pos) {
    return static_cast<std::size_t>(wn_pos(pos) - 1);
}

// A word as the database spells it (lower case, "_" for a space) in a buffer the
// library may write to; nothing for a word too long for its buffers.
struct Key {
    char text[WORDBUF] = {};
    bool fits = false;
};

Key key_of(std::string_view word) {
    Key key;
    if (word.empty() || word.size() >= WORDBUF - 1)
        return key;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        key.text[i] = c == ' ' ? '_' : (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
    key.fits = true;
    return key;
}

std::string word_of(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

void add_once(std::vector<std::string>& list, std::string word) {
    if (std::find(list.begin(), list.end(), word) == list.end())
        list.push_back(std::move(word));
}

void close_exceptions(Library& lib) {
    for (std::FILE*& f : lib.exceptions) {
        if (f)
            std::fclose(f);
        f = nullptr;
    }
}

// Opens the library on `folder` and checks that it reads; the reason when not.
std::optional<std::string> open_library(const std::string& folder) {
    Library& lib = library();
    lib.open_folder.reset();
    close_exceptions(lib);
    // The library takes its folder from the environment only. It is set only where
    // the library would choose another, so the program itself never changes it.
    if (folder != SetSearchdir())
        ::setenv("WNSEARCHDIR", folder.c_str(), 1);
    const int failed = lib.initialised ? re_wninit() : wninit();
    if (failed)
        return "cannot be opened";
    lib.initialised = true;
    for (std::size_t i = 0; i < 4; ++i) {
        lib.exceptions[i] = std::fopen((folder + "/" + EXCEPTION_FILES[i]).c_str(), "r");
        if (!lib.exceptions[i])
            return std::string("has no ") + EXCEPTION_FILES[i];
    }
    // Files that open may still be empty or of another kind: one word of each list.
    Key entity = key_of("entity"), went = key_of("went");
    IndexPtr index = index_lookup(entity.text, NOUN);
    const bool reads = index != nullptr && bin_search(went.text, lib.exceptions[1]) != nullptr;
    if (index)
        free_index(index);
    if (!reads)
        return "cannot be read";
    lib.open_folder = folder;
    return std::nullopt;
}

} // namespace

WordNet::WordNet(std::string folder) : folder_(std::move(folder)) {
    if (folder_.empty()) {
        const std::lock_guard<std::mutex> hold(library_lock());
        folder_ = SetSearchdir();
    }
}

WordNet::~WordNet() {
    if (loader_.joinable())
        loader_.join();
}

void WordNet::start_loading() {
    if (!loader_.joinable())
        loader_ = std::thread([this] { load(); });
}

bool WordNet::load() const {
    const std::lock_guard<std::mutex> hold(library_lock());
    return ready();
}

bool WordNet::ready() const {
    if (usable_ == false)
        return false;
    if (library().open_folder == folder_)
        return true;
    const std::optional<std::string> failure = open_library(folder_);
    if (failure) {
        usable_ = false;
        platform::error_log::warning("the WordNet database in " + folder_ + " " + *failure +
                                     ": irregular forms and synonyms are not recognised");
        return false;
    }
    usable_ = true;
    return true;
}

bool WordNet::usable() const {
    return load();
}

std::vector<std::string> WordNet::irregular_bases(std::string_view word, PartOfSpeech pos) const {
    const std::lock_guard<std::mutex> hold(library_lock());
    std::vector<std::string> out;
    Key key = key_of(word);
    if (!key.fits || !ready())
        return out;
    // A line of the list: the form, then each dictionary form of it.
    const char* line = bin_search(key.text, library().exceptions[slot(pos)]);
    if (!line)
        return out;
    std::string_view rest(line);
    rest.remove_prefix(std::min(rest.size(), std::strlen(key.text)));
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(" \n");
        if (start == std::string_view::npos)
            break;
        rest.remove_prefix(start);
        const std::size_t end = std::min(rest.find_first_of(" \n"), rest.size());
        add_once(out, word_of(rest.substr(0, end)));
        rest.remove_prefix(end);
    }
    return out;
}

std::vector<std::string> WordNet::base_forms(std::string_view word, PartOfSpeech pos) const {
    const std::lock_guard<std::mutex> hold(library_lock());
    std::vector<std::string> out;
    Key key = key_of(word);
    if (!key.fits || !ready())
        return out;
    // The first call names the word; each later one (with none) gives the next form.
    for (char* form = morphstr(key.text, wn_pos(pos)); form; form = morphstr(nullptr, wn_pos(pos)))
        add_once(out, word_of(form));
    return out;
}

bool WordNet::share_sense(std::string_view a, std::string_view b, PartOfSpeech pos) const {
    const std::lock_guard<std::mutex> hold(library_lock());
    Key ka = key_of(a), kb = key_of(b);
    if (!ka.fits || !kb.fits || !ready())
        return false;
    IndexPtr ia = index_lookup(ka.text, wn_pos(pos));
    IndexPtr ib = ia ? index_lookup(kb.text, wn_pos(pos)) : nullptr;
    bool shared = false;
    // A word is in a handful of synsets: each pair of offsets is compared.
    for (int i = 0; ib && !shared && i < ia->off_cnt; ++i)
        for (int j = 0; !shared && j < ib->off_cnt; ++j)
            shared = ia->offset[i] == ib->offset[j];
    if (ia)
        free_index(ia);
    if (ib)
        free_index(ib);
    return shared;
}

} // namespace pelmora::lexicon
