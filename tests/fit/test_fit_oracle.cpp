// The fit against a table that the FSRS optimiser itself (fsrs-rs, through its Node
// binding; tools/fsrs-fit-oracle) made from the same made-up histories: the items,
// the evaluation of a parameter set, how close the fitted parameters come, and what
// is fitted at all near the thresholds.

#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <map>

#include <nlohmann/json.hpp>

#include "files.h"
#include "fit.h"
#include "made_history.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace fit;
using nlohmann::json;

namespace {

const json& oracle() {
    static const json table = [] {
        const char* src = std::getenv("PELMORA_SOURCE_DIR");
        return json::parse(test_support::read_file(std::string(src ? src : ".") +
                                                   "/tests/fit/data/fit_oracle.json"));
    }();
    return table;
}

const json& oracle_history(const std::string& name) {
    for (const auto& h : oracle()["histories"])
        if (h["name"] == name)
            return h;
    throw std::runtime_error("no oracle history " + name);
}

History history_of_case(const json& h) {
    const test_support::MadeLog log(h["cards"].get<std::vector<std::string>>());
    return history_of(log.answers());
}

Parameters parameters_of(const json& values) {
    Parameters w{};
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
        w[i] = values.at(i).get<double>();
    return w;
}

const char* part_name(Fitted f) {
    switch (f) {
    case Fitted::None:
        return "none";
    case Fitted::InitialStability:
        return "initial_stability";
    case Fitted::All:
        return "all";
    }
    return "?";
}

// The items in the order in which the Node binding hands them on: it drops the
// cards whose first interval is rare for their first rating, as the optimiser's own
// filter does, and puts the first items of the rest before all other items (by
// first rating, then by how many cards share their first interval, fewest first,
// then by interval). Its evaluation weighs items by that order. The history with
// each item ranked so; a dropped item is no item.
History in_binding_order(const History& h) {
    struct First {
        std::size_t card;
        std::uint32_t rank;
    };
    std::map<int, std::map<std::uint32_t, std::vector<First>>> groups;
    std::vector<const Review*> first_item(h.cards.size(), nullptr);
    for (std::size_t c = 0; c < h.cards.size(); ++c)
        for (std::uint32_t t = 1; t < h.cards[c].count && !first_item[c]; ++t)
            if (h.reviews[h.cards[c].first + t].is_item())
                first_item[c] = &h.reviews[h.cards[c].first + t];
    for (std::size_t c = 0; c < h.cards.size(); ++c)
        if (first_item[c])
            groups[h.reviews[h.cards[c].first].rating()][first_item[c]->delta_t].push_back(
                {c, first_item[c]->rank()});
    std::vector<std::uint32_t> order;
    std::vector<char> kept(h.cards.size(), 0);
    for (auto& [rating, by_days] : groups) {
        std::vector<std::pair<std::uint32_t, std::vector<First>*>> sub;
        std::size_t total = 0;
        for (auto& [days, v] : by_days) {
            sub.push_back({days, &v});
            total += v.size();
        }
        std::stable_sort(sub.begin(), sub.end(), [](const auto& a, const auto& b) {
            return a.second->size() != b.second->size() ? a.second->size() < b.second->size()
                                                        : a.first < b.first;
        });
        std::size_t left_out = 0;
        for (const auto& [days, v] : sub) {
            if (left_out + v->size() >= std::max<std::size_t>(20, total / 20)) {
                if (v->size() >= 6 && days <= 100)
                    for (const First& f : *v) {
                        order.push_back(f.rank);
                        kept[f.card] = 1;
                    }
            } else {
                left_out += v->size();
            }
        }
    }
    std::vector<std::uint32_t> rest;
    for (std::size_t c = 0; c < h.cards.size(); ++c)
        if (kept[c])
            for (std::uint32_t t = 1; t < h.cards[c].count; ++t) {
                const Review& r = h.reviews[h.cards[c].first + t];
                if (r.is_item() && &r != first_item[c])
                    rest.push_back(r.rank());
            }
    std::sort(rest.begin(), rest.end());
    order.insert(order.end(), rest.begin(), rest.end());
    std::vector<std::uint32_t> new_rank(h.items, 0);
    for (std::size_t i = 0; i < order.size(); ++i)
        new_rank[order[i]] = static_cast<std::uint32_t>(i + 1);
    History out = h;
    for (Review& r : out.reviews)
        if (r.is_item())
            r.tag = (r.tag & 0x80000000u) | new_rank[r.rank()];
    out.items = order.size();
    return out;
}

} // namespace

class TestFitOracle : public QObject {
    Q_OBJECT

private slots:
    // The items are those the optimiser was given: a card's answers on later days.
    void items_are_the_oracles_data() {
        QTest::addColumn<QString>("name");
        for (const auto& h : oracle()["histories"])
            QTest::newRow(h["name"].get<std::string>().c_str())
                << QString::fromStdString(h["name"]);
    }
    void items_are_the_oracles() {
        QFETCH(QString, name);
        const json& h = oracle_history(name.toStdString());
        const History history = history_of_case(h);
        QCOMPARE(history.answers, h["answers"].get<std::size_t>());
        QCOMPARE(history.items, h["items"].get<std::size_t>());
    }

    // Log loss and RMSE over bins as the optimiser's evaluation computes them, for
    // the defaults, the learner's true parameters and the optimiser's fitted ones.
    void evaluation_is_the_oracles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("set");
        for (const auto& h : oracle()["histories"])
            for (const char* set : {"defaults", "truth", "fitted"})
                if (!h[std::string(set) + "_evaluation"].is_null())
                    QTest::newRow((h["name"].get<std::string>() + ", " + set).c_str())
                        << QString::fromStdString(h["name"]) << QString(set);
    }
    void evaluation_is_the_oracles() {
        QFETCH(QString, name);
        QFETCH(QString, set);
        const json& h = oracle_history(name.toStdString());
        const Parameters w =
            set == "defaults" ? DEFAULT_PARAMETERS : parameters_of(h[set.toStdString()]);
        const json& expected = h[set.toStdString() + "_evaluation"];
        const Evaluation e = evaluate(in_binding_order(history_of_case(h)), w);
        QVERIFY2(std::abs(e.log_loss - expected["log_loss"].get<double>()) < 1e-4,
                 qPrintable(QString("log loss %1, oracle %2")
                                .arg(e.log_loss, 0, 'g', 8)
                                .arg(expected["log_loss"].get<double>(), 0, 'g', 8)));
        QVERIFY2(std::abs(e.rmse_bins - expected["rmse_bins"].get<double>()) < 1e-4,
                 qPrintable(QString("RMSE(bins) %1, oracle %2")
                                .arg(e.rmse_bins, 0, 'g', 8)
                                .arg(expected["rmse_bins"].get<double>(), 0, 'g', 8)));
    }

    // Fitted on the same items, the parameters predict them about as well as the
    // optimiser's (better is fine).
    void fit_comes_near_the_oracles_data() {
        QTest::addColumn<QString>("name");
        for (const auto& h : oracle()["histories"])
            if (h["fitted_part"] == "all")
                QTest::newRow(h["name"].get<std::string>().c_str())
                    << QString::fromStdString(h["name"]);
    }
    void fit_comes_near_the_oracles() {
        QFETCH(QString, name);
        const json& h = oracle_history(name.toStdString());
        const History history = history_of_case(h);
        const std::optional<Fit> f = fit_items(history, history.items);
        QVERIFY(f);
        QCOMPARE(part_name(f->fitted), "all");
        const double ours = evaluate(in_binding_order(history), f->parameters).log_loss;
        const double theirs = h["fitted_evaluation"]["log_loss"].get<double>();
        QVERIFY2(ours <= theirs + 0.003,
                 qPrintable(QString("log loss %1, oracle's fit %2").arg(ours).arg(theirs)));
        // The same in time order, the order the optimiser itself weighs items by,
        // both sets evaluated by the evaluation checked above.
        const double ours_in_time = evaluate(history, f->parameters).log_loss;
        const double theirs_in_time = evaluate(history, parameters_of(h["fitted"])).log_loss;
        QVERIFY2(ours_in_time <= theirs_in_time + 0.003,
                 qPrintable(QString("in time order: log loss %1, oracle's fit %2")
                                .arg(ours_in_time)
                                .arg(theirs_in_time)));
    }

    // Near the thresholds the same part is fitted: nothing, the initial stabilities
    // alone (to the optimiser's values), or everything. Below 64 items, nothing.
    void same_part_fitted_data() {
        QTest::addColumn<QString>("name");
        for (const auto& h : oracle()["histories"])
            if (h["answers"].get<int>() <= 500)
                QTest::newRow(h["name"].get<std::string>().c_str())
                    << QString::fromStdString(h["name"]);
    }
    void same_part_fitted() {
        QFETCH(QString, name);
        const json& h = oracle_history(name.toStdString());
        const History history = history_of_case(h);
        const std::optional<Fit> f = fit_items(history, history.items);
        QVERIFY(f);
        if (history.items < MIN_ITEMS) {
            QCOMPARE(part_name(f->fitted), "none");
            QCOMPARE(f->parameters, DEFAULT_PARAMETERS);
            return;
        }
        QCOMPARE(part_name(f->fitted), h["fitted_part"].get<std::string>().c_str());
        if (f->fitted != Fitted::InitialStability)
            return;
        const Parameters theirs = parameters_of(h["fitted"]);
        for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
            QVERIFY2(std::abs(f->parameters[i] - theirs[i]) <= 1e-4 * std::max(1.0, theirs[i]),
                     qPrintable(QString("w[%1] %2, oracle %3")
                                    .arg(i)
                                    .arg(f->parameters[i], 0, 'g', 8)
                                    .arg(theirs[i], 0, 'g', 8)));
    }
};

QTEST_GUILESS_MAIN(TestFitOracle)
#include "test_fit_oracle.moc"
