// The memory model with a parameter set other than the defaults, as a fit hands it
// on: the first answer, the forgetting curve and the whole replay (both passes) use
// it, and agree with the fit's own model, which the optimiser's table checks.

#include <QtTest>

#include <cmath>

#include "fit.h"
#include "fsrs_step.h"
#include "made_history.h"
#include "memory_model.h"

using namespace pelmora;
using namespace pelmora::records;

using test_support::MadeLog;

namespace {

records::memory_model::Parameters personal() {
    records::memory_model::Parameters p;
    p.w[0] = 0.15;
    p.w[2] = 1.15325; // half the default
    p.w[8] = 1.2;
    p.w[11] = 2.1;
    p.w[20] = 0.5;
    return p;
}

} // namespace

class TestModelParameters : public QObject {
    Q_OBJECT

private slots:
    void first_answer_and_curve() {
        const records::memory_model::State s =
            records::memory_model::next_state(std::nullopt, 0, false, personal());
        QCOMPARE(s.stability, 1.15325);
        // With w[20] = 0.5: (1 + (0.9^-2 - 1) * 20 / 10)^-0.5, by hand.
        QVERIFY(std::abs(records::memory_model::recall({10, 5}, 20, personal()) - 0.8250286473) <
                1e-9);
        QVERIFY(std::abs(records::memory_model::recall({10, 5}, 10, personal()) - 0.9) < 1e-12);
        // The defaults stay as they were.
        QCOMPARE(records::memory_model::next_state(std::nullopt, 0, false).stability, 2.3065);
    }

    // Every card replayed with the parameters ends where the fit's model puts it,
    // in a log whose timestamps rise and in one whose times run backwards: both take
    // the answers in the log's order.
    void replay_data() {
        QTest::addColumn<bool>("shuffled");
        QTest::newRow("in time order") << false;
        QTest::newRow("times running backwards") << true;
    }
    void replay() {
        QFETCH(bool, shuffled);
        const MadeLog log({"0r3r0w2r9r", "0w0r1w4r", "2r5r12r30w1r", "1r"});
        std::vector<records::Answer> answers = log.answers();
        std::vector<std::string> stamps;
        stamps.reserve(answers.size());
        if (shuffled)
            for (std::size_t i = 0; i < answers.size(); ++i) {
                // The day stays; only the timestamp's text runs backwards.
                stamps.push_back("2020-01-01T" + std::to_string(99999 - i));
                answers[i].timestamp = stamps.back();
            }
        const std::vector<records::memory_model::WordMemory> memory =
            records::memory_model::replay(answers, personal());
        const fit::History h = fit::history_of(answers);
        QCOMPARE(memory.size(), h.cards.size());
        const records::memory_model::Parameters p = personal();
        const fit::StepModel<double> model(p.w.data());
        for (std::size_t c = 0; c < h.cards.size(); ++c) {
            // The fit's cards come in time order of their first answers: w3 (first
            // answered on day 1) before w2 (day 2).
            const char* word[] = {"w0", "w1", "w3", "w2"};
            std::size_t k = 0;
            while (k < memory.size() && memory[k].word != word[c])
                ++k;
            QVERIFY(k < memory.size());
            const fit::Review* r = h.reviews.data() + h.cards[c].first;
            fit::MemoryState<double> m = model.first(r[0].rating());
            for (std::uint32_t t = 1; t < h.cards[c].count; ++t)
                m = model.next(m, r[t].delta_t, r[t].rating());
            QVERIFY2(std::abs(memory[k].state.stability - m.s) < 1e-9 * m.s,
                     qPrintable(QString("card %1: %2 against %3")
                                    .arg(c)
                                    .arg(memory[k].state.stability)
                                    .arg(m.s)));
            QVERIFY(std::abs(memory[k].state.difficulty - m.d) < 1e-9);
        }
    }
};

QTEST_GUILESS_MAIN(TestModelParameters)
#include "test_model_parameters.moc"
