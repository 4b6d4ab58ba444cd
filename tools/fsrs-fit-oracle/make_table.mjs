// Writes the table that the fit's tests compare against: a few made-up histories of
// learners who forget at different speeds, and for each what the FSRS optimiser
// (fsrs-rs, through its Node binding) fits to it and how it evaluates parameter
// sets on it. Run once after a change of cases: `npm ci && npm run table` (in this
// folder); the tests do not need node.
//
// A history is written compactly, card by card: "12r0w0r3r7r" is a card first
// answered on day 12 of the history, right ("r"), then wrong ("w") and right again
// the same day, then right 3 and 7 days later. The log's order is by day, then by
// card, then by the card's own order; each answer on a later day than its card's
// previous one is one item, and the items go to the optimiser in that order.

import { writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { dirname, join } from "node:path";
import {
    computeParameters,
    FSRSBinding,
    FSRSBindingItem,
    FSRSBindingReview,
} from "@open-spaced-repetition/binding";

const DEFAULTS = [
    0.212, 1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001, 1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542,
];

// A small seeded generator (mulberry32), so that a case is the same every run.
function generator(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

// A learner whose memory follows FSRS-6 with `truth` as parameters: the recall of a
// card when it comes back decides the answer. Cards come back after their true
// stability times a random factor, so that intervals vary; a wrong answer is
// sometimes tried again the same day, as review mode does.
function simulate({ seed, answers, newPerDay, truth, firstRight, perCard = Infinity, maxCards = Infinity }) {
    const random = generator(seed);
    const model = new FSRSBinding(truth);
    const decay = -truth[20];
    const factor = Math.pow(0.9, 1 / decay) - 1;
    const cards = [];
    const byDay = new Map(); // day -> card indices due
    let total = 0;
    const schedule = (c, day, s) => {
        const gap = Math.max(1, Math.round(s * (0.3 + 2.2 * random())));
        const due = day + gap;
        if (!byDay.has(due)) byDay.set(due, []);
        byDay.get(due).push(c);
    };
    const answer = (card, day, right, days) => {
        const next = model.nextStates(card.state ?? null, 0.9, days);
        card.state = (right ? next.good : next.again).memory;
        card.log.push([day, right]);
        ++total;
    };
    for (let day = 0; total < answers && (day < 1000 || byDay.size > 0); ++day) {
        for (let i = 0; i < newPerDay && total < answers && cards.length < maxCards; ++i) {
            const card = { log: [], state: undefined };
            const c = cards.push(card) - 1;
            answer(card, day, random() < firstRight, 0);
            if (!card.log[0][1] && random() < 0.5 && total < answers) answer(card, day, random() < 0.8, 0);
            if (card.log.length < perCard) schedule(c, day, card.state.stability);
        }
        for (const c of byDay.get(day) ?? []) {
            if (total >= answers) break;
            const card = cards[c];
            const days = day - card.log[card.log.length - 1][0];
            const recall = Math.pow(1 + (factor * days) / card.state.stability, decay);
            const right = random() < recall;
            answer(card, day, right, days);
            if (!right && random() < 0.5 && total < answers) answer(card, day, random() < 0.8, 0);
            if (card.log.length < perCard) schedule(c, day, card.state.stability);
        }
        byDay.delete(day);
    }
    return cards.map((c) => c.log);
}

function encode(logs) {
    return logs.map((log) => {
        let text = "";
        let last = null;
        for (const [day, right] of log) {
            text += String(last === null ? day : day - last) + (right ? "r" : "w");
            last = day;
        }
        return text;
    });
}

// The items in log order: by day, then card, then the card's own order.
function itemsOf(logs) {
    const answers = [];
    logs.forEach((log, card) => log.forEach(([day, right], k) => answers.push({ day, card, k, right })));
    answers.sort((a, b) => a.day - b.day || a.card - b.card || a.k - b.k);
    const reviews = logs.map(() => []);
    const items = [];
    for (const a of answers) {
        const r = reviews[a.card];
        const days = r.length === 0 ? 0 : a.day - logs[a.card][a.k - 1][0];
        r.push(new FSRSBindingReview(a.right ? 3 : 1, days));
        if (days > 0) items.push(new FSRSBindingItem(r.slice()));
    }
    return items;
}

function fittedPart(parameters) {
    if (!parameters) return "none";
    const moved = parameters.map((w, i) => Math.abs(w - DEFAULTS[i]) > 1e-6);
    if (!moved.some((m) => m)) return "none";
    return moved.slice(4).some((m) => m) ? "all" : "initial_stability";
}

// Nothing where the binding evaluates nothing (it refuses a few dozen items or fewer).
function evaluation(items, parameters) {
    if (!parameters) return null;
    try {
        const e = new FSRSBinding(parameters).evaluate(items);
        return { log_loss: e.logLoss, rmse_bins: e.rmseBins };
    } catch (e) {
        return null;
    }
}

const scaled = (k, growth) => DEFAULTS.map((w, i) => (i < 4 ? w * k : i === 8 ? w + growth : w));
const FAST = scaled(0.3, -0.6);
const SLOW = scaled(3, 0.4);

const cases = [
    // The comparisons of evaluation and fit.
    { name: "forgets fast, 500 answers", seed: 11, answers: 500, newPerDay: 8, truth: FAST, firstRight: 0.5 },
    { name: "forgets as the defaults, 2000 answers", seed: 12, answers: 2000, newPerDay: 10, truth: DEFAULTS, firstRight: 0.6 },
    { name: "forgets slowly, 5000 answers", seed: 13, answers: 5000, newPerDay: 12, truth: SLOW, firstRight: 0.6 },
    { name: "forgets fast, 20000 answers", seed: 14, answers: 20000, newPerDay: 15, truth: FAST, firstRight: 0.5 },
    // Near the thresholds: what is fitted at all.
    { name: "few answers", seed: 21, answers: 90, newPerDay: 2, truth: FAST, firstRight: 0.5 },
    // Each card answered once and come back once: nothing but first returns.
    { name: "first returns only", seed: 22, answers: 400, newPerDay: 75, truth: DEFAULTS, firstRight: 0.6, perCard: 2, maxCards: 150 },
    { name: "about eighty items", seed: 25, answers: 130, newPerDay: 3, truth: DEFAULTS, firstRight: 0.6 },
    { name: "about a hundred items", seed: 26, answers: 170, newPerDay: 4, truth: SLOW, firstRight: 0.6 },
    { name: "a few hundred answers", seed: 23, answers: 200, newPerDay: 6, truth: FAST, firstRight: 0.5 },
    { name: "three hundred answers", seed: 24, answers: 300, newPerDay: 4, truth: SLOW, firstRight: 0.6 },
];

const histories = [];
for (const c of cases) {
    const logs = simulate(c);
    const items = itemsOf(logs);
    let fitted = null;
    try {
        fitted = await computeParameters(items, { enableShortTerm: true });
    } catch (e) {
        fitted = null; // too little for the optimiser: it keeps the defaults
    }
    const part = fittedPart(fitted);
    const h = {
        name: c.name,
        answers: logs.reduce((n, log) => n + log.length, 0),
        items: items.length,
        truth: c.truth,
        cards: encode(logs),
        defaults_evaluation: evaluation(items, DEFAULTS),
        truth_evaluation: evaluation(items, c.truth),
        fitted_part: part,
        fitted: fitted,
        fitted_evaluation: evaluation(items, fitted),
    };
    histories.push(h);
    console.log(`${c.name}: ${items.length} items, ${part}`, h.defaults_evaluation, h.fitted_evaluation);
}

const here = dirname(fileURLToPath(import.meta.url));
const out = join(here, "../../tests/fit/data/fit_oracle.json");
writeFileSync(
    out,
    JSON.stringify({ made_by: "@open-spaced-repetition/binding 0.5.0 (fsrs-rs 6.5.0)", histories }, null, 1) + "\n",
);
console.log(`wrote ${out}`);
