/*
 * Answers questions about pronunciation from a Flite lexicon found at run time. The constructor
 * starts the load on another thread, and library() waits for its result, which is null when the
 * library, one of its calls or the lexicon could not be had. Both queries then hold the library's
 * mutex while they call into it.
 */
#include "cmu_pronunciations.h"

#include <mutex>

#include <dlfcn.h>

extern "C" {
#include <flite/flite.h>
// Declared for its type only: decltype takes the signature from here, and the address comes from
// dlsym, so no link to the library is needed.
cst_lexicon* cmu_lex_init(void);
}

namespace pelmora::speech {

struct CmuPronunciations::Library {
    decltype(&::cmu_lex_init) lex_init = nullptr;
    decltype(&::lex_lookup) lookup = nullptr;
    decltype(&::in_lex) in_lex = nullptr;
    decltype(&::val_car) car = nullptr;
    decltype(&::val_cdr) cdr = nullptr;
    decltype(&::val_string) string = nullptr;
    decltype(&::delete_val) free = nullptr;
    cst_lexicon* lexicon = nullptr;
    // Flite's lexicon keeps a cache of its own: one question at a time.
    std::mutex mutex;
};

namespace {

// The type F comes from the field passed in, so each address is cast to the signature its header
// declares.
template <typename F> bool find(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(::dlsym(library, name));
    return out != nullptr;
}

} // namespace

CmuPronunciations::CmuPronunciations()
    : loaded_(std::async(std::launch::async, []() -> const Library* {
                  // Loaded once for the program and kept: the voice uses it too.
                  static Library* const library = []() -> Library* {
                      void* lex = ::dlopen("libflite_cmulex.so.1", RTLD_NOW | RTLD_LOCAL);
                      if (!lex)
                          return nullptr;
                      auto* l = new Library;
                      // All or nothing: with a single call missing, the whole dictionary counts as
                      // not loaded, so later code need not test the pointers one by one.
                      if (!(find(lex, "cmu_lex_init", l->lex_init) &&
                            find(lex, "lex_lookup", l->lookup) && find(lex, "in_lex", l->in_lex) &&
                            find(lex, "val_car", l->car) && find(lex, "val_cdr", l->cdr) &&
                            find(lex, "val_string", l->string) &&
                            find(lex, "delete_val", l->free))) {
                          delete l;
                          return nullptr;
                      }
                      l->lexicon = l->lex_init();
                      if (!l->lexicon) {
                          delete l;
                          return nullptr;
                      }
                      return l;
                  }();
                  return library;
              }).share()) {}

// The future comes from std::async, so letting go of its last copy waits for a load that is still
// running.
CmuPronunciations::~CmuPronunciations() = default;

const CmuPronunciations::Library* CmuPronunciations::library() const {
    return loaded_.get();
}

bool CmuPronunciations::usable() const {
    return library() != nullptr;
}

std::vector<std::string> CmuPronunciations::phones(std::string_view word) const {
    const Library* l = library();
    if (!l || word.empty())
        return {};
    // The object was made with a plain new, not as const, so the cast that lets its mutex be
    // locked is well defined.
    std::lock_guard lock(const_cast<Library*>(l)->mutex);
    // A string_view need not end in a zero byte, which the C call relies on.
    const std::string w(word);
    cst_val* list = l->lookup(l->lexicon, w.c_str(), nullptr, nullptr);
    std::vector<std::string> out;
    // Each phone is copied into a std::string before the list is freed, so nothing returned points
    // into Flite's memory. A null list gives no phones.
    for (const cst_val* v = list; v; v = l->cdr(v))
        out.emplace_back(l->string(l->car(v)));
    if (list)
        l->free(list);
    return out;
}

bool CmuPronunciations::listed(std::string_view word) const {
    const Library* l = library();
    if (!l || word.empty())
        return false;
    std::lock_guard lock(const_cast<Library*>(l)->mutex);
    const std::string w(word);
    return l->in_lex(l->lexicon, w.c_str(), nullptr, nullptr) != 0;
}

} // namespace pelmora::speech
