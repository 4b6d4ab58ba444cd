// Writes the table of answer histories and the memory state that ts-fsrs gives for
// each, which the memory model's tests compare against. Run once after a change of
// cases: `npm ci && npm run table` (in this folder); the tests do not need node.
//
// How ts-fsrs is set up so that it counts as the program does:
// - Default FSRS-6 parameters, no fuzz, short-term (same-day) stability on.
// - No learning or relearning steps: every answer goes straight through the model,
//   as the program replays it; with steps, ts-fsrs schedules minutes, not days.
// - Run with TZ=UTC and the timestamps given as UTC times: ts-fsrs counts elapsed
//   days between UTC calendar dates, so the dates written in the timestamps are
//   the days it counts, as the program counts the local dates of the log.
// - The due date is taken from the stability (the last answer's day plus the
//   stability rounded to whole days, at least 1), not from ts-fsrs's own due: its
//   review scheduler keeps the "Good" interval a day longer than the "Hard" one,
//   which this program does not have. Its own due is kept in the table for
//   reference ("ts_fsrs_due").
// - "recall" is ts-fsrs's forgetting curve at "today", with the elapsed days again
//   counted between calendar dates.
// - A word answered in both directions (English shown, "en-ja"; Japanese shown and
//   the English typed, "ja-en") is two ts-fsrs cards, each replayed from its own
//   direction's answers only ("two_direction_cases").
// - A word also dictated (heard and typed, "audio-en") is a third card, replayed
//   from its own answers only ("three_kind_cases").
// - "due_forecasts": for a few logs, the cards due on each of the 30 days from a
//   "today" after the last answer, by direction, from the due dates above; the first
//   day counts every card due on or before it.

import { writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { dirname, join } from "node:path";
import {
    fsrs,
    generatorParameters,
    createEmptyCard,
    dateDiffInDays,
    Rating,
    FSRSVersion,
} from "ts-fsrs";

if (process.env.TZ !== "UTC") {
    console.error("run with TZ=UTC (npm run table does)");
    process.exit(1);
}

const f = fsrs(
    generatorParameters({
        enable_fuzz: false,
        enable_short_term: true,
        learning_steps: [],
        relearning_steps: [],
    }),
);

const R = "right", W = "wrong";

// Days counted from a start date, for histories spread over many days.
function day(start, offset, time = "09:00:00") {
    const d = new Date(start + "T00:00:00Z");
    d.setUTCDate(d.getUTCDate() + offset);
    return d.toISOString().slice(0, 10) + "T" + time;
}

const cases = [
    { name: "a single right", answers: [["2025-03-01T09:00:00", R]], today: "2025-03-04" },
    { name: "a single wrong", answers: [["2025-03-01T09:00:00", W]], today: "2025-03-02" },
    {
        name: "right then right the next day",
        answers: [["2025-03-01T09:00:00", R], ["2025-03-02T09:00:00", R]],
        today: "2025-03-10",
    },
    {
        name: "wrong then right on the same day",
        answers: [["2025-03-01T09:00:00", W], ["2025-03-01T09:05:00", R]],
        today: "2025-03-03",
    },
    {
        name: "three rights on the same day",
        answers: [["2025-03-01T09:00:00", R], ["2025-03-01T12:00:00", R], ["2025-03-01T21:00:00", R]],
        today: "2025-03-05",
    },
    {
        name: "wrong, wrong, right on the same day",
        answers: [["2025-03-01T09:00:00", W], ["2025-03-01T09:01:00", W], ["2025-03-01T09:02:00", R]],
        today: "2025-03-02",
    },
    {
        name: "right then wrong on the same day",
        answers: [["2025-03-01T09:00:00", R], ["2025-03-01T18:00:00", W]],
        today: "2025-03-02",
    },
    {
        name: "a minute before and after midnight are two days",
        answers: [["2025-03-01T23:59:30", R], ["2025-03-02T00:00:30", R]],
        today: "2025-03-06",
    },
    {
        name: "just after and just before midnight are one day",
        answers: [["2025-03-01T00:00:10", R], ["2025-03-01T23:59:50.500000", R]],
        today: "2025-03-06",
    },
    {
        name: "a long gap, then right",
        answers: [["2024-01-10T09:00:00", R], ["2024-01-13T09:00:00", R], ["2025-02-20T09:00:00", R]],
        today: "2025-06-01",
    },
    {
        name: "a long gap, then wrong",
        answers: [["2024-01-10T09:00:00", R], ["2024-01-13T09:00:00", R], ["2025-02-20T09:00:00", W]],
        today: "2025-02-21",
    },
    {
        // After a long time the forgetting formula alone would raise the stability;
        // the lapse keeps it below what it was.
        name: "wrong, then wrong again ten months later",
        answers: [["2024-01-10T09:00:00", W], ["2024-11-10T09:00:00", W]],
        today: "2024-11-11",
    },
    {
        name: "a lapse after a long streak",
        answers: [
            ...[0, 3, 13, 40, 100, 220, 430, 800].map((d) => [day("2023-05-01", d), R]),
            [day("2023-05-01", 1400), W],
        ],
        today: day("2023-05-01", 1401).slice(0, 10),
    },
    {
        name: "a lapse after a long streak, then right again",
        answers: [
            ...[0, 3, 13, 40, 100, 220, 430, 800].map((d) => [day("2023-05-01", d), R]),
            [day("2023-05-01", 1400), W],
            [day("2023-05-01", 1400, "09:10:00"), R],
            [day("2023-05-01", 1402), R],
        ],
        today: day("2023-05-01", 1410).slice(0, 10),
    },
    {
        name: "answered daily, right and wrong",
        answers: [W, R, R, W, R, R, R].map((g, i) => [day("2025-01-01", i), g]),
        today: "2025-01-20",
    },
    {
        name: "answered long before it was due",
        answers: [["2025-01-01T09:00:00", R], ["2025-01-02T09:00:00", R], ["2025-01-03T09:00:00", R],
                  ["2025-01-04T09:00:00", R], ["2025-01-05T09:00:00", R]],
        today: "2025-03-01",
    },
    {
        name: "twenty rights a month apart",
        answers: Array.from({ length: 20 }, (_, i) => [day("2020-01-01", 30 * i), R]),
        today: "2022-01-01",
    },
];

// One card's memory after `answers` ([time, grade] pairs, in time order), the due
// date and the recall at `today` as the program counts them.
function replay(answers, today) {
    let card = createEmptyCard(new Date(answers[0][0] + "Z"));
    for (const [time, grade] of answers) {
        const rating = grade === R ? Rating.Good : Rating.Again;
        card = f.next(card, new Date(time + "Z"), rating).card;
    }
    const last = card.last_review;
    const interval = Math.max(1, Math.round(card.stability));
    const due = new Date(Date.UTC(last.getUTCFullYear(), last.getUTCMonth(), last.getUTCDate() + interval));
    const at = new Date(today + "T12:00:00Z");
    return {
        stability: card.stability,
        difficulty: card.difficulty,
        last_day: last.toISOString().slice(0, 10),
        due: due.toISOString().slice(0, 10),
        ts_fsrs_due: card.due.toISOString().slice(0, 10),
        recall: f.forgetting_curve(dateDiffInDays(last, at), card.stability),
    };
}

// Histories of both directions of a word. Each answer is [time, grade, direction];
// "en-ja" (the usual direction, English shown) when the direction is left out,
// "ja-en" for the typed card. Each direction is a card of its own, replayed from
// that direction's answers only.
const EJ = "en-ja", JE = "ja-en";
const DIRECTIONS = [EJ, JE];
const two_direction_cases = [
    {
        name: "right in the usual direction, then typed right twice",
        answers: [["2025-03-01T09:00:00", R], ["2025-03-02T09:00:00", R, JE], ["2025-03-05T09:00:00", R, JE]],
        today: "2025-03-10",
    },
    {
        // Alone, the usual direction is right on two days in a row and the typed card
        // is wrong then right on one day; mixed, either would look different.
        name: "both directions on one day, the typed card missed first",
        answers: [
            ["2025-03-01T09:00:00", R, EJ],
            ["2025-03-01T09:05:00", W, JE],
            ["2025-03-01T09:10:00", R, JE],
            ["2025-03-02T09:00:00", R],
        ],
        today: "2025-03-04",
    },
    {
        name: "only the usual direction answered",
        answers: [["2025-03-01T09:00:00", R], ["2025-03-04T09:00:00", R]],
        today: "2025-03-10",
    },
    {
        name: "the directions taking turns daily",
        answers: [R, R, W, R, R, R, W, R, R, R].map((g, i) => [day("2025-01-01", i), g, i % 2 ? JE : EJ]),
        today: "2025-01-16",
    },
    {
        name: "a typed lapse during a streak in the usual direction",
        answers: [
            ...[0, 3, 13, 40, 100].map((d) => [day("2024-04-01", d), R]),
            ...[1, 4].map((d) => [day("2024-04-01", d, "20:00:00"), R, JE]),
            [day("2024-04-01", 14, "20:00:00"), W, JE],
            [day("2024-04-01", 14, "20:10:00"), R, JE],
            [day("2024-04-01", 41, "20:00:00"), R, JE],
        ],
        today: day("2024-04-01", 120).slice(0, 10),
    },
    {
        name: "the two directions either side of midnight",
        answers: [
            ["2025-03-01T09:00:00", R],
            ["2025-03-01T23:59:30", R, JE],
            ["2025-03-02T00:00:30", R],
            ["2025-03-02T00:01:00", W, JE],
        ],
        today: "2025-03-05",
    },
    {
        name: "years in the usual direction, typed for the first time much later",
        answers: [
            ...Array.from({ length: 8 }, (_, i) => [day("2023-01-10", 45 * i), R]),
            ["2025-02-01T09:00:00", W, JE],
            ["2025-02-02T09:00:00", R, JE],
        ],
        today: "2025-03-01",
    },
];

// Histories in all three kinds: each kind's card is replayed from its own answers,
// so a dictation answer moves neither of the other two cards.
const AE = "audio-en";
const KINDS = [EJ, JE, AE];
const three_kind_cases = [
    {
        name: "recognised, typed, then dictated right twice",
        answers: [
            ["2025-03-01T09:00:00", R, EJ],
            ["2025-03-02T09:00:00", R, JE],
            ["2025-03-03T09:00:00", R, AE],
            ["2025-03-06T09:00:00", R, AE],
        ],
        today: "2025-03-12",
    },
    {
        // The dictation card missed and then right on one day, between the others'
        // answers on that day: mixed into one card, all three would differ.
        name: "all three kinds on one day, the dictation card missed first",
        answers: [
            ["2025-03-01T09:00:00", R, EJ],
            ["2025-03-02T09:00:00", R, JE],
            ["2025-03-03T09:00:00", R, EJ],
            ["2025-03-03T09:05:00", W, AE],
            ["2025-03-03T09:10:00", R, JE],
            ["2025-03-03T09:15:00", R, AE],
        ],
        today: "2025-03-06",
    },
    {
        name: "the three kinds taking turns daily",
        answers: [R, R, R, W, R, R, R, W, R, R, R, R].map((g, i) => [day("2025-01-01", i), g, KINDS[i % 3]]),
        today: "2025-01-20",
    },
    {
        name: "a dictation lapse after weeks of right answers",
        answers: [
            ...[0, 3, 13, 40].map((d) => [day("2024-06-01", d), R, EJ]),
            ...[1, 5, 20].map((d) => [day("2024-06-01", d, "20:00:00"), R, JE]),
            ...[2, 8, 30].map((d) => [day("2024-06-01", d, "21:00:00"), R, AE]),
            [day("2024-06-01", 60, "21:00:00"), W, AE],
            [day("2024-06-01", 61, "21:00:00"), R, AE],
        ],
        today: day("2024-06-01", 70).slice(0, 10),
    },
];

function run_kinds(c, kinds) {
    const answers = c.answers.map(([time, grade, direction = EJ]) => [time, grade, direction]);
    const directions = {};
    for (const direction of kinds) {
        const own = answers.filter((a) => a[2] === direction);
        directions[direction] = own.length === 0 ? null : { answers: own.length, ...replay(own, c.today) };
    }
    return { name: c.name, answers, today: c.today, directions };
}

function run_two_directions(c) {
    const answers = c.answers.map(([time, grade, direction = EJ]) => [time, grade, direction]);
    const directions = {};
    for (const direction of DIRECTIONS) {
        const own = answers.filter((a) => a[2] === direction);
        directions[direction] = own.length === 0 ? null : { answers: own.length, ...replay(own, c.today) };
    }
    return { name: c.name, answers, today: c.today, directions };
}

// All two-direction cases as the words of one log ("d0", "d1", ... in case order):
// the cards due on a few days, both directions mixed, lowest recall first; equal
// recalls in the order of the cards' first answers, then case order, then en-ja
// before ja-en. A direction never answered has no card here.
function two_direction_due_list(results, today) {
    const at = new Date(today + "T12:00:00Z");
    const cards = [];
    results.forEach((r, i) =>
        DIRECTIONS.forEach((direction, k) => {
            const m = r.directions[direction];
            if (m === null)
                return;
            const first = r.answers.filter((a) => a[2] === direction).map((a) => a[0]).sort()[0];
            cards.push({ i, k, direction, m, first });
        }),
    );
    return cards
        .filter(({ m }) => m.due <= today && m.last_day <= today)
        .map((x) => ({ ...x, recall: f.forgetting_curve(dateDiffInDays(new Date(x.m.last_day + "T00:00:00Z"), at), x.m.stability) }))
        .sort((a, b) => a.recall - b.recall || (a.first < b.first ? -1 : a.first > b.first ? 1 : a.i - b.i || a.k - b.k))
        .map(({ i, direction, recall }) => ({ word: "d" + i, direction, recall }));
}

// The two-direction cases as the words of one log ("d0", "d1", ... in case order),
// each answer [word, time, grade, direction], in time order.
function two_direction_log(cs) {
    const answers = [];
    cs.forEach((c, i) => c.answers.forEach(([time, grade, direction = EJ]) => answers.push(["d" + i, time, grade, direction])));
    return answers.sort((a, b) => (a[1] < b[1] ? -1 : a[1] > b[1] ? 1 : 0));
}

function run(c) {
    const m = replay(c.answers, c.today);
    return {
        name: c.name,
        answers: c.answers,
        stability: m.stability,
        difficulty: m.difficulty,
        last_day: m.last_day,
        due: m.due,
        ts_fsrs_due: m.ts_fsrs_due,
        today: c.today,
        recall: m.recall,
    };
}

// All cases as the words of one log ("w0", "w1", ... in case order): the words due on
// a few days, lowest recall first; equal recalls in the order of the words' first
// answers.
function due_list(results, today) {
    const at = new Date(today + "T12:00:00Z");
    return results
        .map((r, i) => ({ i, r, first: r.answers.map((a) => a[0]).sort()[0] }))
        .filter(({ r }) => r.due <= today && r.last_day <= today)
        .map((x) => ({ ...x, recall: f.forgetting_curve(dateDiffInDays(new Date(x.r.last_day + "T00:00:00Z"), at), x.r.stability) }))
        .sort((a, b) => a.recall - b.recall || (a.first < b.first ? -1 : a.first > b.first ? 1 : a.i - b.i))
        .map(({ i, recall }) => ({ word: "w" + i, recall }));
}

// A made-up log of many cards, each at a different stage, so that their due dates
// spread over the coming weeks: each word answered on a few days chosen by a fixed
// pseudo-random sequence at most `longest_gap` days apart, right about three times in
// four; a third of the words also typed (ja-en), from a day after their first answer.
function forecast_log(seed, words, start, last, longest_gap) {
    let x = seed;
    const next = (n) => {
        x = (x * 1103515245 + 12345) % 2147483648;
        return Math.floor((x / 2147483648) * n);
    };
    const span = Math.round((new Date(last) - new Date(start)) / 86400000);
    const answers = [];
    for (let w = 0; w < words; ++w) {
        const word = "f" + w;
        for (const direction of w % 3 === 0 ? [EJ, JE] : [EJ]) {
            let offset = next(span) + (direction === JE ? 1 : 0);
            while (offset <= span) {
                const time = `${String(9 + next(12)).padStart(2, "0")}:${String(next(60)).padStart(2, "0")}:00`;
                answers.push([word, day(start, offset, time), next(4) === 0 ? W : R, direction]);
                offset += 1 + next(longest_gap);
            }
        }
    }
    return answers.sort((a, b) => (a[1] < b[1] ? -1 : a[1] > b[1] ? 1 : 0));
}

// The cards due on each of `days` days from `today` on, by direction, from the due
// dates the program counts (the last answer's day plus the stability rounded, at
// least 1): today's element counts every card due on or before today. Each card is
// replayed from its own direction's answers ([word, time, grade, direction]).
function due_forecast(answers, today, days = 30) {
    const cards = new Map();
    for (const [word, time, grade, direction] of answers) {
        const key = word + " " + direction;
        if (!cards.has(key))
            cards.set(key, { direction, answers: [] });
        cards.get(key).answers.push([time, grade]);
    }
    const counts = Array.from({ length: days }, (_, i) => ({
        day: day(today, i).slice(0, 10),
        [EJ]: 0,
        [JE]: 0,
    }));
    const t0 = new Date(today + "T00:00:00Z");
    for (const { direction, answers: own } of cards.values()) {
        const m = replay(own, today);
        const ahead = Math.round((new Date(m.due + "T00:00:00Z") - t0) / 86400000);
        if (ahead < days)
            counts[Math.max(ahead, 0)][direction] += 1;
    }
    return counts;
}

const results = cases.map(run);
const two_results = two_direction_cases.map(run_two_directions);
const table = {
    made_by: `ts-fsrs ${FSRSVersion}, default parameters, enable_fuzz false, enable_short_term true, no learning steps`,
    parameters: f.parameters.w,
    cases: results,
    due_lists: ["2019-01-01", "2025-03-03", "2025-03-10", "2026-01-01", "2027-03-12"].map((today) => ({
        today,
        due: due_list(results, today),
    })),
    two_direction_cases: two_results,
    two_direction_due_lists: ["2025-01-01", "2025-03-03", "2025-03-06", "2025-03-12", "2025-08-01"].map(
        (today) => ({ today, due: two_direction_due_list(two_results, today) }),
    ),
};
// Logs, a "today" after their last answer, and the cards due on each of the next 30
// days.
const due_forecasts = [
    ["the two-direction cases", two_direction_log(two_direction_cases), "2025-03-12"],
    ["the two-direction cases, months later", two_direction_log(two_direction_cases), "2025-08-01"],
    ["sixty words over two months", forecast_log(42, 60, "2025-05-01", "2025-06-29", 12), "2025-06-30"],
    ["sixty words over two months, the day after", forecast_log(42, 60, "2025-05-01", "2025-06-29", 12), "2025-07-01"],
    ["a hundred words over a year", forecast_log(7, 100, "2024-06-01", "2025-05-31", 45), "2025-05-31"],
].map(([name, answers, today]) => ({ name, today, answers, days: due_forecast(answers, today) }));

// The forecasts' long lists one element a line, the rest as before.
const indent = (n) => " ".repeat(n);
const lines = (items, n) => items.map((x) => indent(n) + JSON.stringify(x)).join(",\n");
const forecasts_text = due_forecasts
    .map(
        (f) =>
            `${indent(4)}{\n${indent(6)}"name": ${JSON.stringify(f.name)},\n${indent(6)}"today": "${f.today}",\n` +
            `${indent(6)}"answers": [\n${lines(f.answers, 8)}\n${indent(6)}],\n` +
            `${indent(6)}"days": [\n${lines(f.days, 8)}\n${indent(6)}]\n${indent(4)}}`,
    )
    .join(",\n");
const text = JSON.stringify(table, null, 2).replace(/\n}$/, `,\n  "due_forecasts": [\n${forecasts_text}\n  ]\n}`);
// Added after everything above, which stays as it was.
const three_results = three_kind_cases.map((c) => run_kinds(c, KINDS));
const three_text = JSON.stringify(three_results, null, 2).replace(/\n/g, "\n" + indent(2));
const full = text.replace(/\n}$/, `,\n  "three_kind_cases": ${three_text}\n}`);
const here = dirname(fileURLToPath(import.meta.url));
const out = join(here, "..", "..", "tests", "records", "data", "memory_model_oracle.json");
writeFileSync(out, full + "\n");
console.log(
    `wrote ${table.cases.length} cases, ${two_results.length} two-direction cases, ` +
        `${due_forecasts.length} forecasts and ${three_results.length} three-kind cases to ${out}`,
);
