#!/usr/bin/env python3
"""Frequency tables behind the derivatives of the shipped word list.

Same sources as word_order.py (see data/README.md). Writes two tables that the
word list test reads, so the test needs neither the sources nor a network:

  tests/records/word_frequencies.tsv   every derivative of the list, every expected
                                    adjective and every word already in the table:
                                    word, spoken and written frequency per million
                                    (the word with its regular forms)
  tests/records/expected_adjectives.tsv
                                    the -ed / -ing adjectives a learner expects on
                                    a verb's card: headword, adjective, frequency

  word_families.py NODE_MODULES               write both tables
  word_families.py NODE_MODULES --candidates  print the -ed / -ing forms of the
                                              verb headwords that the sources show
                                              used as adjectives, to judge by hand
  word_families.py NODE_MODULES --sort        reorder every record's derivatives,
                                              most common first

Words already in the frequency table stay in it, so the forms dropped from the
list keep their numbers beside the kept ones.
"""

import json
import os
import re
import sys

import word_order as wo

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "tests", "records")
FREQ_FILE = os.path.join(TESTS, "word_frequencies.tsv")
ADJ_FILE = os.path.join(TESTS, "expected_adjectives.tsv")

# Per million words, written or spoken, whichever is higher: just under the rarest
# headword of the list (pessimistic, 3.2). A family member rarer than every word
# the list teaches is not one a learner commonly meets.
THRESHOLD = 3.0

# The -ed / -ing adjectives a learner expects on the card of a verb headword,
# chosen by hand from the --candidates output (and the forms learners use most
# as adjectives: interested, bored, confusing).
EXPECTED_ADJECTIVES = {
    "abandon": ["abandoned"], "accomplish": ["accomplished"],
    "amaze": ["amazing", "amazed"], "annoy": ["annoying", "annoyed"],
    "attach": ["attached"], "balance": ["balanced"], "bias": ["biased"],
    "bother": ["bothered"], "challenge": ["challenging"],
    "commit": ["committed"], "concern": ["concerned", "concerning"],
    "confuse": ["confused", "confusing"], "connect": ["connected"],
    "convince": ["convinced", "convincing"], "damage": ["damaged", "damaging"],
    "dedicate": ["dedicated"], "demand": ["demanding"], "detail": ["detailed"],
    "determine": ["determined"], "develop": ["developed"], "devote": ["devoted"],
    "disappoint": ["disappointed", "disappointing"],
    "disturb": ["disturbed", "disturbing"],
    "embarrass": ["embarrassed", "embarrassing"],
    "encourage": ["encouraging"], "engage": ["engaged", "engaging"],
    "entertain": ["entertaining"], "exaggerate": ["exaggerated"],
    "exhaust": ["exhausted", "exhausting"], "experience": ["experienced"],
    "expire": ["expired"], "fascinate": ["fascinating", "fascinated"],
    "freeze": ["freezing"], "frighten": ["frightened", "frightening"],
    "frustrate": ["frustrated", "frustrating"], "fulfill": ["fulfilling"],
    "impress": ["impressed"], "increase": ["increasing"],
    "infect": ["infected"], "inform": ["informed"], "injure": ["injured"],
    "inspire": ["inspired", "inspiring"], "irritate": ["irritated", "irritating"],
    "isolate": ["isolated"], "limit": ["limited"], "locate": ["located"], "mislead": ["misleading"],
    "motivate": ["motivated"], "neglect": ["neglected"],
    "occupy": ["occupied"], "oppose": ["opposed"],
    "organize": ["organized"], "overwhelm": ["overwhelmed", "overwhelming"],
    "pollution": ["polluted"], "prepare": ["prepared"],
    "process": ["processed"], "protect": ["protected"],
    "qualify": ["qualified"], "relieve": ["relieved"], "remain": ["remaining"],
    "restrict": ["restricted"], "reward": ["rewarding"],
    "satisfy": ["satisfied", "satisfying"], "specialize": ["specialized"],
    "stress": ["stressed"], "struggle": ["struggling"], "suppose": ["supposed"], "talent": ["talented"],
    "threaten": ["threatening"], "trust": ["trusted"], "upset": ["upsetting"],
}


def freq_of(spoken, written, word):
    return wo.lemma_freq(spoken, word), wo.lemma_freq(written, word)


def participles(verb):
    """The -ed and -ing forms of a regular verb."""
    if verb.endswith("e"):
        return [verb + "d", verb[:-1] + "ing"]
    if re.search(r"[^aeiou]y$", verb):
        return [verb[:-1] + "ied", verb + "ing"]
    if re.search(r"^[^aeiou]*[aeiou][bdgklmnprt]$", verb):
        return [verb + verb[-1] + "ed", verb + verb[-1] + "ing"]
    return [verb + "ed", verb + "ing"]


def adjective_sign(spoken, written, form):
    """How often the sources use the form the way only an adjective is used:
    negated with un- (unimpressed) or made an adverb with -ly (convincingly)."""
    return max(max(spoken.get(w, 0.0), written.get(w, 0.0)) for w in ("un" + form, form + "ly"))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    node_modules = sys.argv[1]
    mode = sys.argv[2] if len(sys.argv) > 2 else "--write"
    with open(wo.WORDS_FILE, encoding="utf-8") as f:
        records = json.load(f)
    spoken = wo.load_spoken(node_modules)
    written = wo.load_written(node_modules)

    def common(word):
        return max(freq_of(spoken, written, word))

    if mode == "--candidates":
        for r in records:
            if "〔動〕" not in r["meaning"]:
                continue
            for form in participles(r["word"]):
                sign = adjective_sign(spoken, written, form)
                if common(form) >= THRESHOLD and sign >= 1.0:
                    listed = "listed" if form in r["derivatives"] else ""
                    print("%-14s %-16s %7.2f  sign %6.2f  %s" % (
                        r["word"], form, common(form), sign, listed))
        return
    if mode == "--sort":
        for r in records:
            r["derivatives"].sort(key=lambda d: -common(d))
        with open(wo.WORDS_FILE, "w", encoding="utf-8") as f:
            f.write(json.dumps(records, ensure_ascii=False, indent=2) + "\n")
        return

    words = {d for r in records for d in r["derivatives"]}
    words |= {a for adjs in EXPECTED_ADJECTIVES.values() for a in adjs}
    if os.path.exists(FREQ_FILE):
        with open(FREQ_FILE, encoding="utf-8") as f:
            words |= {line.split("\t")[0] for line in f if line and not line.startswith("#")}
    with open(FREQ_FILE, "w", encoding="utf-8") as f:
        f.write("# word\tspoken\twritten  (per million words, with regular forms;"
                " made by tools/word_families.py)\n")
        for w in sorted(words):
            s, r = freq_of(spoken, written, w)
            f.write("%s\t%.2f\t%.2f\n" % (w, s, r))
    headwords = {r["word"] for r in records}
    with open(ADJ_FILE, "w", encoding="utf-8") as f:
        f.write("# headword\tadjective\tfrequency  (per million words, written or"
                " spoken; made by tools/word_families.py)\n")
        for verb in sorted(EXPECTED_ADJECTIVES):
            if verb not in headwords:
                sys.exit("not a headword: " + verb)
            for a in EXPECTED_ADJECTIVES[verb]:
                if common(a) < THRESHOLD:
                    sys.exit("expected adjective below the threshold: " + a)
                f.write("%s\t%s\t%.2f\n" % (verb, a, common(a)))


if __name__ == "__main__":
    main()
