// The rules around the fit: too little history keeps the defaults and says how much
// more is needed; fitted parameters are kept only when, fitted on the older part of
// the log, they predict the newer part better than the defaults; a fit stops when
// asked.

#include <QtTest>

#include <cstdlib>
#include <stop_token>
#include <string>

#include <nlohmann/json.hpp>

#include "files.h"
#include "fit.h"
#include "made_history.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace fit;
using test_support::MadeLog;

namespace {

// `n` cards, ten new a day, each answered right and then again `gap` days later:
// wrong for the cards before `changed`, right for the others.
std::vector<std::string> first_returns(int n, int changed, int gap) {
    std::vector<std::string> out;
    for (int c = 0; c < n; ++c)
        out.push_back(std::to_string(c / 10) + "r" + std::to_string(gap) +
                      (c < changed ? "w" : "r"));
    return out;
}

std::vector<std::string> oracle_cards(const std::string& name) {
    const char* src = std::getenv("PELMORA_SOURCE_DIR");
    const auto table = nlohmann::json::parse(
        test_support::read_file(std::string(src ? src : ".") + "/tests/fit/data/fit_oracle.json"));
    for (const auto& h : table["histories"])
        if (h["name"] == name)
            return h["cards"].get<std::vector<std::string>>();
    throw std::runtime_error("no oracle history " + name);
}

} // namespace

class TestFitRules : public QObject {
    Q_OBJECT

private slots:
    void too_little_history_data() {
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("needed");
        QTest::newRow("no answer") << 0 << 64;
        QTest::newRow("one item") << 1 << 63;
        QTest::newRow("63 items") << 63 << 1;
    }
    void too_little_history() {
        QFETCH(int, cards);
        QFETCH(int, needed);
        const MadeLog log(first_returns(cards, 0, 3));
        const std::optional<Result> r = fit::fit(log.answers());
        QVERIFY(r);
        QCOMPARE(r->items, std::size_t(cards));
        QCOMPARE(r->items_needed, std::size_t(needed));
        QVERIFY(r->fitted == Fitted::None);
        QVERIFY(!r->personal_kept);
        QCOMPARE(r->parameters, DEFAULT_PARAMETERS);
        QVERIFY(!r->check_defaults_loss);
    }

    // A learner who forgot every word at first and then remembered every one: what
    // the older answers teach predicts the newer ones worse than the defaults do, so
    // the defaults stay in use, although the fit on the whole log moved.
    void fit_that_does_not_help_keeps_the_defaults() {
        const MadeLog log(first_returns(400, 320, 3));
        const std::optional<Result> r = fit::fit(log.answers());
        QVERIFY(r);
        QCOMPARE(r->items, std::size_t(400));
        QVERIFY(r->fitted != Fitted::None);
        QVERIFY(r->personal != DEFAULT_PARAMETERS);
        QVERIFY(r->check_defaults_loss && r->check_fitted_loss);
        QVERIFY2(*r->check_fitted_loss > *r->check_defaults_loss,
                 qPrintable(QString("fitted %1, defaults %2")
                                .arg(*r->check_fitted_loss)
                                .arg(*r->check_defaults_loss)));
        QVERIFY(!r->personal_kept);
        QCOMPARE(r->parameters, DEFAULT_PARAMETERS);
    }

    // A learner who forgets faster than the defaults assume throughout: the fitted
    // parameters predict the newer answers better, and are used; over the whole
    // log they predict better than the defaults too.
    void fit_that_helps_is_kept() {
        const MadeLog log(oracle_cards("forgets fast, 20000 answers"));
        const std::optional<Result> r = fit::fit(log.answers());
        QVERIFY(r);
        QVERIFY(r->fitted == Fitted::All);
        QVERIFY(*r->check_fitted_loss < *r->check_defaults_loss);
        QVERIFY(r->personal_kept);
        QCOMPARE(r->parameters, r->personal);
        QVERIFY(r->personal_evaluation.log_loss < r->defaults_evaluation.log_loss);
        // Such a learner's cards are less stable than the defaults make them.
        QVERIFY(r->parameters[2] < DEFAULT_PARAMETERS[2]);
    }

    void stops_when_asked() {
        const MadeLog log(oracle_cards("forgets fast, 20000 answers"));
        std::stop_source stop;
        stop.request_stop();
        QVERIFY(!fit::fit(log.answers(), stop.get_token()));
    }
};

QTEST_GUILESS_MAIN(TestFitRules)
#include "test_fit_rules.moc"
