#!/usr/bin/env python3
"""The same record-file work done with Python's standard library, for comparison.

Usage: reference.py OPERATION RESULTS_FILE RUNS [WORDS_FILE]
  save    load the log, append one entry, write it indented to a temporary file,
          fsync, rename it over the log
  review  the up to 20 distinct words most recently answered wrong
  tally   answers and right answers per day, days ascending, rates in percent
  check   print "same" when re-dumping the file gives its text byte for byte
Prints the time of each run in milliseconds on one line.
"""
import datetime
import json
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


def main():
    op, path, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if op == "check":
        with open(path, encoding="utf-8") as f:
            text = f.read()
        same = json.dumps(json.loads(text), indent=2, ensure_ascii=False) == text
        print("same" if same else "different")
        return
    word_data = None
    if op == "save":
        with open(sys.argv[4], encoding="utf-8") as f:
            word_data = json.load(f)[0]
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        if op == "save":
            save(path, word_data)
        elif op == "review":
            review(path)
        elif op == "tally":
            tally(path)
        else:
            sys.exit("unknown operation " + op)
        times.append((time.perf_counter() - start) * 1000.0)
    print(" ".join("%.3f" % t for t in times))


if __name__ == "__main__":
    main()
