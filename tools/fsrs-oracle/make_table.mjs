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

function run(c) {
    let card = createEmptyCard(new Date(c.answers[0][0] + "Z"));
    for (const [time, grade] of c.answers) {
        const rating = grade === R ? Rating.Good : Rating.Again;
        card = f.next(card, new Date(time + "Z"), rating).card;
    }
    const last = card.last_review;
    const interval = Math.max(1, Math.round(card.stability));
    const due = new Date(Date.UTC(last.getUTCFullYear(), last.getUTCMonth(), last.getUTCDate() + interval));
    const today = new Date(c.today + "T12:00:00Z");
    return {
        name: c.name,
        answers: c.answers,
        stability: card.stability,
        difficulty: card.difficulty,
        last_day: last.toISOString().slice(0, 10),
        due: due.toISOString().slice(0, 10),
        ts_fsrs_due: card.due.toISOString().slice(0, 10),
        today: c.today,
        recall: f.forgetting_curve(dateDiffInDays(last, today), card.stability),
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

const results = cases.map(run);
const table = {
    made_by: `ts-fsrs ${FSRSVersion}, default parameters, enable_fuzz false, enable_short_term true, no learning steps`,
    parameters: f.parameters.w,
    cases: results,
    due_lists: ["2019-01-01", "2025-03-03", "2025-03-10", "2026-01-01", "2027-03-12"].map((today) => ({
        today,
        due: due_list(results, today),
    })),
};
const here = dirname(fileURLToPath(import.meta.url));
const out = join(here, "..", "..", "tests", "core", "data", "memory_model_oracle.json");
writeFileSync(out, JSON.stringify(table, null, 2) + "\n");
console.log(`wrote ${table.cases.length} cases to ${out}`);
