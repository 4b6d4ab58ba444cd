#pragma once
// The pronouncing dictionary the voice itself speaks with (Flite's CMU lexicon),
// for telling words that sound the same. The library is loaded with dlopen, as the
// engine loads the voice, on a thread of its own as soon as the object is made; a
// question asked before it is ready waits for it. Without the library every word
// has no phones, and no two words sound alike.

#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "homophones.h"

namespace pelmora::speech {

class CmuPronunciations final : public study::Pronunciations {
public:
    CmuPronunciations();
    ~CmuPronunciations() override;
    CmuPronunciations(const CmuPronunciations&) = delete;
    CmuPronunciations& operator=(const CmuPronunciations&) = delete;

    // Whether the dictionary could be loaded; waits for the load.
    bool usable() const;
    std::vector<std::string> phones(std::string_view word) const override;
    bool listed(std::string_view word) const override;

private:
    struct Library;
    const Library* library() const;
    std::shared_future<const Library*> loaded_;
};

} // namespace pelmora::speech
