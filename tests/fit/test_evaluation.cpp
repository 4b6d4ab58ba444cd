// The evaluation on a history small enough to follow by hand: 50 cards answered
// right, then again two days later, the first 25 wrong and the rest right. Every
// item is predicted the same recall, so there is one bin of each kind; the
// optimiser's binding, given the same 50 items, gave the log loss and RMSE(bins)
// below.

#include <QtTest>

#include <cmath>
#include <string>

#include "evaluation.h"
#include "made_history.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace fit;

class TestEvaluation : public QObject {
    Q_OBJECT

private slots:
    void by_hand() {
        std::vector<std::string> cards;
        for (int c = 0; c < 50; ++c)
            cards.push_back(c < 25 ? "0r2w" : "0r2r");
        const test_support::MadeLog log(cards);
        const Evaluation e = evaluate(history_of(log.answers()), DEFAULT_PARAMETERS);
        QCOMPARE(e.items, std::size_t(50));
        // The later (right) items weigh more: below the plain mean, 1.2486.
        QVERIFY(std::abs(e.log_loss - 0.8084220290) < 1e-6);
        // Recall 0.909493 two days after a first Good, against a share right of 0.5.
        QVERIFY(std::abs(e.rmse_bins - 0.4094927907) < 1e-6);
        for (std::size_t b = 0; b < 9; ++b)
            QCOMPARE(e.calibration[b].count, std::size_t(0));
        QCOMPARE(e.calibration[9].count, std::size_t(50));
        QVERIFY(std::abs(e.calibration[9].predicted - 0.9094932) < 1e-6);
        QCOMPARE(e.calibration[9].actual, 0.5);
    }

    // The items of a rank range alone, weighted among themselves.
    void a_range_of_ranks() {
        std::vector<std::string> cards;
        for (int c = 0; c < 50; ++c)
            cards.push_back(c < 25 ? "0r2w" : "0r2r");
        const test_support::MadeLog log(cards);
        const Evaluation e = evaluate(history_of(log.answers()), DEFAULT_PARAMETERS, 25);
        QCOMPARE(e.items, std::size_t(25));
        QVERIFY(std::abs(e.log_loss + std::log(0.9094932)) < 1e-6);
        QCOMPARE(e.calibration[9].actual, 1.0);
    }
};

QTEST_GUILESS_MAIN(TestEvaluation)
#include "test_evaluation.moc"
