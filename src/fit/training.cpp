/*
 * Fits all parameters by mini-batch gradient descent. train() weights the items of the kept cards
 * by rank, cuts each card to a run and packs the runs into batches. Each batch is replayed through
 * the memory model in dual numbers, so run_loss() gives the loss and its whole gradient in one
 * pass; Adam then moves the parameters and they are clipped. After each epoch run_loss() in plain
 * doubles, with penalty() added, scores the new parameters over all runs, which decides whether
 * they become the best so far.
 */
#include "training.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <ceres/jet.h>

#include "fsrs_step.h"
#include "recency.h"

namespace pelmora::fit {

namespace {

// Forward-mode derivatives by every parameter at once.
using Dual = ceres::Jet<double, PARAMETER_COUNT>;

// A prediction of exactly 0 or 1 could make the logarithm infinite; with these bounds one item
// costs at most about 16.1 before weighting.
constexpr double MIN_RECALL = 1e-7;
constexpr double MAX_RECALL = 1 - 1e-7;

// A card's answers up to `end`, of which those with a weight are scored.
struct CardRun {
    std::uint32_t card;
    std::uint32_t end;
    std::uint32_t items;
};

struct Batch {
    std::size_t first; // into the runs
    std::size_t count;
    std::size_t items;
};

// The binary cross-entropy of predicting `r` for an outcome, with the prediction
// kept off 0 and 1; at those bounds it passes no derivative.
template <class T> T cross_entropy(T r, bool right) {
    using std::log;
    if (r < MIN_RECALL)
        r = T(MIN_RECALL);
    else if (r > MAX_RECALL)
        r = T(MAX_RECALL);
    return right ? -log(r) : -log(1.0 - r);
}

// The weighted loss of the scored items of one card's run.
template <class T>
T run_loss(const History& h, const StepModel<T>& model, const CardRun& run,
           const std::vector<float>& weight) {
    // The first answer only sets the memory state; scoring starts at the second, so the card needs
    // at least one answer.
    const Review* r = h.reviews.data() + h.cards[run.card].first;
    MemoryState<T> m = model.first(r[0].rating());
    T loss(0.0);
    for (std::uint32_t t = 1; t < run.end; ++t) {
        const Review& now = r[t];
        // The recall is predicted before this answer updates the state. The rank test also guards
        // the index into the weights; an answer that is not scored still moves the state on.
        if (now.is_item() && now.rank() < weight.size() && weight[now.rank()] > 0)
            loss += double(weight[now.rank()]) *
                    cross_entropy(model.recall(now.delta_t, m.s), now.right());
        if (t + 1 < run.end)
            m = model.next(m, now.delta_t, now.rating());
    }
    return loss;
}

// A parameter one spread away from its start adds 1, one two spreads away adds 4. train() writes
// out the gradient of this sum by hand, so the two must change together.
double penalty(const Parameters& w, const Parameters& start) {
    double sum = 0;
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        const double d = (w[i] - start[i]) / PARAMETER_SPREAD[i];
        sum += d * d;
    }
    return sum;
}

class Adam {
public:
    void step(Parameters& w, const Parameters& grad, double lr) {
        constexpr double beta1 = 0.9, beta2 = 0.999, epsilon = 1e-8;
        // Counted up before use, since at 0 both corrections would be 0 and divide by zero. At
        // step 1 they are 0.1 and 0.001, which makes the first move about lr in size, however
        // large the gradient.
        ++t_;
        const double bias1 = 1.0 - std::pow(beta1, t_), bias2 = 1.0 - std::pow(beta2, t_);
        for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
            m_[i] = beta1 * m_[i] + (1.0 - beta1) * grad[i];
            v_[i] = beta2 * v_[i] + (1.0 - beta2) * grad[i] * grad[i];
            w[i] -= lr * (m_[i] / bias1) / (std::sqrt(v_[i] / bias2) + epsilon);
        }
    }

private:
    Parameters m_{}, v_{};
    int t_ = 0;
};

} // namespace

std::optional<Parameters> train(const History& h, std::size_t cut, const Pretraining& pre,
                                const Parameters& start, std::stop_token stop,
                                const TrainingConfig& config) {
    cut = std::min(cut, h.items);
    // Each training item's weight by its place in time among the training items;
    // 0 for an item not trained on.
    std::vector<float> weight(cut, 0.0f);
    for (std::size_t i = 0; i < h.cards.size(); ++i) {
        if (!pre.card_kept[i])
            continue;
        const Card& c = h.cards[i];
        for (std::uint32_t t = 1; t < c.count; ++t) {
            const Review& r = h.reviews[c.first + t];
            if (r.is_item() && r.rank() < cut)
                weight[r.rank()] = 1.0f;
        }
    }
    // Places are counted among the marked items only, so gaps in rank do not matter: with ranks 0,
    // 2 and 5 marked, n is 3 and the weights become 0.25, about 0.34 and 1.
    std::size_t n = 0;
    for (float w : weight)
        n += w > 0 ? 1 : 0;
    const Recency recency(n);
    std::size_t k = 0;
    for (float& w : weight)
        if (w > 0)
            w = static_cast<float>(recency.weight(k++));

    // Each kept card up to its last trained item, the long ones' tails left out.
    std::vector<CardRun> runs;
    std::size_t total = 0;
    for (std::size_t i = 0; i < h.cards.size(); ++i) {
        if (!pre.card_kept[i])
            continue;
        const Card& c = h.cards[i];
        CardRun run{static_cast<std::uint32_t>(i), 0, 0};
        const std::uint32_t limit =
            static_cast<std::uint32_t>(std::min<std::size_t>(c.count, config.max_answers));
        for (std::uint32_t t = 1; t < limit; ++t) {
            const Review& r = h.reviews[c.first + t];
            if (r.is_item() && r.rank() < cut) {
                // The last trained item sets the end, and answers before it that are not items
                // stay in the run because they shape the state. Trained items at 1 and 3 give end
                // 4 and items 2.
                run.end = t + 1;
                ++run.items;
            }
        }
        if (run.items != 0) {
            runs.push_back(run);
            total += run.items;
        }
    }
    // Also keeps the divisions by total below from dividing by zero.
    if (total == 0)
        return start;
    // Cards of alike length together, whole cards to a batch of at most batch_size
    // items (or one card alone).
    std::stable_sort(runs.begin(), runs.end(),
                     [](const CardRun& a, const CardRun& b) { return a.end < b.end; });
    std::vector<Batch> batches;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // With a batch size of 512, runs of 300, 200 and 50 items give one batch of 500 and a new
        // one starting with the 50.
        if (batches.empty() || batches.back().items + runs[i].items > config.batch_size)
            batches.push_back({i, 0, 0});
        ++batches.back().count;
        batches.back().items += runs[i].items;
    }

    const double iterations = static_cast<double>((total / config.batch_size + 1) *
                                                  static_cast<std::size_t>(config.epochs));
    std::size_t step = 0;
    Parameters w = start;
    Parameters best = start;
    // The first finite loss beats this. A NaN loss never compares less, so such an epoch cannot
    // replace the best.
    double best_loss = INFINITY;
    Adam adam;
    std::mt19937_64 rng(config.seed);
    std::vector<std::size_t> order(batches.size());
    for (int epoch = 0; epoch < config.epochs; ++epoch) {
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // A Fisher-Yates shuffle of whole batches. The generator runs on across epochs, so their
        // orders differ, yet one seed repeats the whole fit's sequence.
        for (std::size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[rng() % i]);
        for (const std::size_t b : order) {
            if (stop.stop_requested())
                return std::nullopt;
            const Batch& batch = batches[b];
            std::array<Dual, PARAMETER_COUNT> dual;
            // Each parameter gets derivative 1 in its own slot, so slot i of the loss is the
            // derivative by w[i].
            for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
                dual[i] = Dual(w[i], static_cast<int>(i));
            const StepModel<Dual> model(dual.data());
            Parameters grad{};
            for (std::size_t r = batch.first; r < batch.first + batch.count; ++r) {
                const Dual loss = run_loss(h, model, runs[r], weight);
                for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
                    grad[i] += loss.v[static_cast<int>(i)];
            }
            // The shares of all batches add up to 1, so an epoch applies the penalty's pull once
            // in total; 500 of 1000 items carry half of it.
            const double share = static_cast<double>(batch.items) / static_cast<double>(total);
            for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
                grad[i] +=
                    2.0 * (w[i] - start[i]) / (PARAMETER_SPREAD[i] * PARAMETER_SPREAD[i]) * share;
            // Cosine annealing from the learning rate down to 0 over all the steps.
            const double lr =
                config.learning_rate *
                (1.0 + std::cos(std::numbers::pi * static_cast<double>(step++) / iterations)) / 2.0;
            adam.step(w, grad, lr);
            w = clipped(w);
        }
        // Scored with the parameters as the epoch left them, not averaged over its steps, so
        // epochs compare fairly.
        const StepModel<double> model(w.data());
        double loss = 0;
        for (const CardRun& run : runs) {
            loss += run_loss(h, model, run, weight);
            if (stop.stop_requested())
                return std::nullopt;
        }
        loss = (loss + penalty(w, start)) / static_cast<double>(total);
        if (loss < best_loss) {
            best_loss = loss;
            best = w;
        }
    }
    return best;
}

} // namespace pelmora::fit
