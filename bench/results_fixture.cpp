#include "results_fixture.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <stdexcept>

#include "file_io.h"
#include "json_text.h"

using namespace pelmora;
using namespace pelmora::records;

namespace pelmora::bench {

namespace {

constexpr int ANSWERS_PER_DAY = 100;
constexpr long FIRST_DAY = 15340; // 2012-01-01

} // namespace

std::vector<std::size_t> parse_sizes(const std::string& list) {
    std::vector<std::size_t> sizes;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
        sizes.push_back(std::stoul(item));
    return sizes;
}

std::vector<nlohmann::ordered_json> load_word_records(const std::string& path) {
    const auto text = platform::read_if_exists(path);
    if (!text)
        throw std::runtime_error("no word list at " + path);
    auto list = nlohmann::ordered_json::parse(*text);
    std::vector<nlohmann::ordered_json> words(list.begin(), list.end());
    if (words.empty())
        throw std::runtime_error("the word list at " + path + " is empty");
    return words;
}

std::string make_results_text(const std::vector<nlohmann::ordered_json>& words, std::size_t entries,
                              unsigned seed) {
    // Each record is rendered once at the depth it has inside an entry.
    std::vector<std::string> rendered;
    rendered.reserve(words.size());
    for (const auto& w : words) {
        std::string s;
        records::json_text::render(w, 2, s);
        rendered.push_back(std::move(s));
    }
    const std::string nl(records::json_text::LINE_BREAK);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> gap(5, 40);
    std::uniform_int_distribution<long> micro(0, 999999);

    std::string out;
    out.reserve(entries * (rendered.front().size() + 120) + 16);
    out += '[';
    std::size_t next_word = 0;
    for (std::size_t i = 0; i < entries; ++i) {
        const long day = FIRST_DAY + static_cast<long>(i / ANSWERS_PER_DAY);
        if (i % ANSWERS_PER_DAY == 0)
            next_word = pick(rng);
        // Mostly the next word of the list, now and then one from review.
        const std::size_t w = percent(rng) < 85 ? next_word++ % words.size() : pick(rng);
        const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
        const int y = static_cast<int>(date.year());
        const auto mo = static_cast<unsigned>(date.month());
        const auto d = static_cast<unsigned>(date.day());
        const int seconds = 7 * 3600 + static_cast<int>(i % ANSWERS_PER_DAY) * 45 + gap(rng);
        const long us = percent(rng) == 0 ? 0 : micro(rng);
        char ts[40];
        int n = std::snprintf(ts, sizeof ts, "%04d-%02u-%02uT%02d:%02d:%02d", y, mo, d,
                              seconds / 3600, seconds / 60 % 60, seconds % 60);
        if (us != 0)
            n += std::snprintf(ts + n, sizeof ts - static_cast<std::size_t>(n), ".%06ld", us);

        if (i != 0)
            out += ',';
        out += nl + "  {" + nl + "    \"word_data\": ";
        out += rendered[w];
        out += "," + nl + "    \"correct\": ";
        out += percent(rng) < 70 ? "true" : "false";
        out += "," + nl + "    \"timestamp\": \"";
        out.append(ts, static_cast<std::size_t>(n));
        out += "\"" + nl + "  }";
    }
    if (entries != 0)
        out += nl;
    out += ']';
    return out;
}

} // namespace pelmora::bench
