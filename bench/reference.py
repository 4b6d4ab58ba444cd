#!/usr/bin/env python3
"""The same record-file work done with Python's standard library, for comparison.

Usage: reference.py OPERATION RESULTS_FILE RUNS [WORDS_FILE | TODAY]
  save    load the log, append one entry, write it indented to a temporary file,
          fsync, rename it over the log
  review  the up to 20 distinct words most recently answered wrong
  tally   answers and right answers per day, days ascending, rates in percent
  due     the words due on TODAY (YYYY-MM-DD) by the FSRS-6 memory model, at most
          50, lowest recall first: each word's answers replayed in time order
  duelist print the words "due" gives, one a line
  check   print "same" when re-dumping the file gives its text byte for byte
Prints the time of each run in milliseconds on one line; with "-cpu" after the
operation (due-cpu) the processor time of this process instead of the wall clock.
"""
import datetime
import json
import math
import os
import sys
import tempfile
import time


def save(path, word_data):
    entry = {"word_data": word_data, "correct": True,
             "timestamp": datetime.datetime.now().isoformat()}
    with open(path, encoding="utf-8") as f:
        log = json.load(f)
    log.append(entry)
    folder = os.path.dirname(path) or "."
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".quiz_results.")
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        json.dump(log, f, indent=2, ensure_ascii=False)
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, path)


def review(path, limit=20):
    with open(path, encoding="utf-8") as f:
        results = json.load(f)
    seen, unique_words = set(), []
    for entry in reversed(results):
        if not entry["correct"]:
            word = entry["word_data"]["word"]
            if word not in seen:
                seen.add(word)
                unique_words.append(entry["word_data"])
        if len(unique_words) >= limit:
            break
    return unique_words


def tally(path):
    with open(path, encoding="utf-8") as f:
        results = json.load(f)
    days = {}
    for entry in results:
        t = days.setdefault(entry["timestamp"][:10], [0, 0])
        t[0] += 1
        if entry["correct"]:
            t[1] += 1
    keys = sorted(days)
    totals = [days[k][0] for k in keys]
    rates = [round(days[k][1] / days[k][0] * 100, 1) for k in keys]
    return keys, totals, rates


W = [0.212, 1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001, 1.8722, 0.1666,
     0.796, 1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658,
     0.1542]
DECAY = -W[20]
FACTOR = 0.9 ** (1 / DECAY) - 1


def init_difficulty(g):
    return W[4] - math.exp((g - 1) * W[5]) + 1


def recall(s, days):
    return (1 + FACTOR * days / s) ** DECAY


def next_state(state, days, g):
    if state is None:
        return max(W[g - 1], 0.1), min(max(init_difficulty(g), 1), 10)
    s, d = state
    if days == 0:
        growth = s ** -W[19] * math.exp(W[17] * (g - 3 + W[18]))
        if g >= 2:
            growth = max(growth, 1)
        ns = s * growth
    else:
        r = recall(s, days)
        if g == 1:
            forgotten = min(max(W[11] * d ** -W[12] * ((s + 1) ** W[13] - 1)
                                * math.exp(W[14] * (1 - r)), 0.001), 36500)
            ns = min(forgotten, max(s / math.exp(W[17] * W[18]), 0.001))
        else:
            ns = s * (1 + math.exp(W[8]) * (11 - d) * s ** -W[9]
                      * (math.exp(W[10] * (1 - r)) - 1))
    damped = d + -W[6] * (g - 3) * (10 - d) / 9
    nd = min(max(W[7] * init_difficulty(4) + (1 - W[7]) * damped, 1), 10)
    return min(max(ns, 0.001), 36500), nd


def due(path, today, limit=50):
    with open(path, encoding="utf-8") as f:
        results = json.load(f)
    results.sort(key=lambda e: e["timestamp"])
    words = {}  # word: [state, last day, newest record]
    for entry in results:
        day = datetime.date.fromisoformat(entry["timestamp"][:10]).toordinal()
        word = entry["word_data"]["word"]
        m = words.get(word)
        g = 3 if entry["correct"] else 1
        if m is None:
            words[word] = [next_state(None, 0, g), day, entry["word_data"]]
        else:
            m[0] = next_state(m[0], day - m[1], g)
            m[1] = day
            m[2] = entry["word_data"]
    today = datetime.date.fromisoformat(today).toordinal()
    chosen = []
    for i, (word, (state, last, record)) in enumerate(words.items()):
        interval = min(max(int(math.floor(state[0] + 0.5)), 1), 36500)
        if last + interval <= today:
            chosen.append((recall(state[0], today - last), i, record))
    chosen.sort(key=lambda c: (c[0], c[1]))
    return [c[2] for c in chosen[:limit]]


def main():
    op, path, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    clock = time.perf_counter
    if op.endswith("-cpu"):
        op, clock = op[:-len("-cpu")], time.process_time
    if op == "check":
        with open(path, encoding="utf-8") as f:
            text = f.read()
        same = json.dumps(json.loads(text), indent=2, ensure_ascii=False) == text
        print("same" if same else "different")
        return
    if op == "duelist":
        for record in due(path, sys.argv[4]):
            print(record["word"])
        return
    word_data = None
    if op == "save":
        with open(sys.argv[4], encoding="utf-8") as f:
            word_data = json.load(f)[0]
    times = []
    for _ in range(runs):
        start = clock()
        if op == "save":
            save(path, word_data)
        elif op == "review":
            review(path)
        elif op == "tally":
            tally(path)
        elif op == "due":
            due(path, sys.argv[4])
        else:
            sys.exit("unknown operation " + op)
        times.append((clock() - start) * 1000.0)
    print(" ".join("%.3f" % t for t in times))


if __name__ == "__main__":
    main()
