#!/usr/bin/env python3
"""More common synonyms that could take a headword's place in its example.

A typed card shows the meaning and the example with the headword blanked. If a
word that shares a WordNet synset with the headword is more common than the
headword and can stand in the blank's part of speech, a learner may well write
that word instead. This lists every such pair, so that each is either cured (the
example is built on a collocation or construction only the headword fits, or the
meaning's first gloss names the headword's own sense) or has a reason, judged by
hand, in tests/records/synonyms.tsv, which the word list test reads.

Sources:
  WordNet 3.0, Debian's wordnet-base (/usr/share/wordnet): its index.*, data.* and
    cntlist.rev files are read directly, no library needed.
  the two frequency lists of word_order.py (npm packages, see data/README.md):
    a synonym is "more common" when its combined score, as word_order.py computes
    it without the judgement shifts, is above the headword's.

The blank's part of speech is the one the meaning's first mark names (〔動〕 verb,
〔名〕 noun, 〔形〕 adjective, 〔副〕 adverb): the example shows the first sense. A
preposition or conjunction has no synsets. Only single-word synonyms count: the
card asks for one word. A shared synset counts only where WordNet's sense-tagged
corpus (cntlist.rev) has met both words in it: a sense neither is used in (deal
and "lot", of dealing cards) puts no word in a learner's mind. Without that
filter the tool would list about 60% more pairs; --count gives both numbers.

Reasons in the table (the word list test checks them):
  no        the synonym does not fit the blank: another sense, another
            construction or collocation (create / make: "create hundreds of jobs")
  fixed     it fitted the card before; the example or the meaning was rewritten
            around a phrase only the headword fits, given in the fifth column and
            checked to be on the card (receive / get: "well received")
  unlikely  it fits the sentence, but the meaning leads a learner to the headword
            (support / back: 支持する)
  retry     the two are interchangeable in this sense (conceal / hide); the
            typed check retries a WordNet synonym instead of grading it

  word_synonyms.py NODE_MODULES            list the pairs with their reasons
  word_synonyms.py NODE_MODULES --write    write tests/records/synonyms.tsv, the
                                           reasons kept from its last version and
                                           "?" for a pair not judged yet (which fails
                                           the word list test)
  word_synonyms.py NODE_MODULES --count    the number of pairs, judged or not
"""

import json
import os
import sys

import word_order as wo

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "..", "tests", "records", "synonyms.tsv")
WORDNET = os.environ.get("WORDNET_DIR", "/usr/share/wordnet")

MARKS = {"〔動〕": "verb", "〔名〕": "noun", "〔形〕": "adj", "〔副〕": "adv"}
SYNSET_TYPES = {"verb": {"v"}, "noun": {"n"}, "adj": {"a", "s"}, "adv": {"r"}}


def load_index(pos):
    """lemma -> synset offsets, most frequent sense first."""
    out = {}
    with open(os.path.join(WORDNET, "index." + pos), encoding="latin-1") as f:
        for line in f:
            if line.startswith("  "):
                continue  # the licence at the top
            cells = line.split()
            lemma, n_synsets, n_pointers = cells[0], int(cells[2]), int(cells[3])
            first = 4 + n_pointers + 2
            out[lemma] = cells[first : first + n_synsets]
    return out


def synset_words(pos, offsets):
    """offset -> its single-word lemmas, lower case, for the offsets asked for."""
    wanted = set(offsets)
    out = {}
    with open(os.path.join(WORDNET, "data." + pos), encoding="latin-1") as f:
        for line in f:
            if line.startswith("  "):
                continue
            cells = line.split()
            if cells[0] not in wanted:
                continue
            n = int(cells[3], 16)
            words = []
            for i in range(n):
                w = cells[4 + 2 * i].lower()
                # Adjectives may carry a syntactic marker: "galore(ip)".
                w = w.split("(")[0]
                if "_" not in w and "-" not in w and w.isalpha():
                    words.append(w)
            gloss = line.split("|", 1)[1].strip() if "|" in line else ""
            out[cells[0]] = (cells[2], words, gloss)
    return out


def load_sense_counts():
    """(lemma, part of speech, sense number) -> times the sense is tagged in
    WordNet's sense-tagged corpus (cntlist.rev)."""
    group = {"1": "noun", "2": "verb", "3": "adj", "4": "adv", "5": "adj"}
    out = {}
    with open(os.path.join(WORDNET, "cntlist.rev"), encoding="latin-1") as f:
        for line in f:
            key, number, count = line.split()
            lemma, _, rest = key.partition("%")
            k = (lemma.lower(), group[rest[0]], int(number))
            out[k] = out.get(k, 0) + int(count)
    return out


def blank_pos(meaning):
    for mark, pos in MARKS.items():
        if meaning.startswith(mark):
            return pos
    return None


def candidates(records, spoken, written, attested=True):
    """(headword, part of speech, synonym, headword score, synonym score, gloss of
    the shared synset), in list order, the most common synonym first.

    With attested, a shared synset counts only when the sense-tagged corpus has
    both words in it at least once: a synonym through a sense that neither meets
    in use (deal: "lot", in the sense of dealing cards) is not one a learner would
    write in the blank."""
    index = {pos: load_index(pos) for pos in ("verb", "noun", "adj", "adv")}
    counts = load_sense_counts()
    wanted = {}
    for r in records:
        pos = blank_pos(r["meaning"])
        if pos:
            wanted.setdefault(pos, set()).update(index[pos].get(r["word"].lower(), []))
    synsets = {pos: synset_words(pos, offs) for pos, offs in wanted.items()}
    score = {}

    def scored(w):
        if w not in score:
            score[w] = wo.scores([w], spoken, written, shifts=False)[w]
        return score[w]

    def tagged(word, pos, offset):
        senses = index[pos].get(word, [])
        return counts.get((word, pos, senses.index(offset) + 1), 0) if offset in senses else 0

    def used(word, pos, offset):
        return tagged(word, pos, offset) > 0

    rows = []
    for r in records:
        head = r["word"].lower()
        pos = blank_pos(r["meaning"])
        if not pos:
            continue
        found = {}
        total = sum(tagged(head, pos, o) for o in index[pos].get(head, [])) or 1
        for off in index[pos].get(head, []):
            ss_type, words, gloss = synsets[pos][off]
            if ss_type not in SYNSET_TYPES[pos]:
                continue
            if attested and not used(head, pos, off):
                continue
            for w in words:
                if w == head or w in found or (attested and not used(w, pos, off)):
                    continue
                found[w] = (gloss, tagged(head, pos, off) / total)
        # A regular form of the headword (colour beside color is no synonym).
        for w in wo.forms(head):
            found.pop(w, None)
        better = [(w, scored(w)) for w in found if scored(w) > scored(head)]
        for w, s in sorted(better, key=lambda x: -x[1]):
            rows.append((r["word"], pos, w, scored(head), s) + found[w])
    return rows


def read_table():
    out = {}
    if os.path.exists(TABLE):
        with open(TABLE, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                cells = line.rstrip("\n").split("\t")
                out[(cells[0], cells[2])] = cells[3:]
    return out


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    node_modules = sys.argv[1]
    mode = sys.argv[2] if len(sys.argv) > 2 else "--print"
    with open(wo.WORDS_FILE, encoding="utf-8") as f:
        records = json.load(f)
    spoken, written = wo.load_spoken(node_modules), wo.load_written(node_modules)
    rows = candidates(records, spoken, written)
    old = read_table()
    if mode == "--count":
        every = candidates(records, spoken, written, attested=False)
        print("%d pairs over %d headwords (%d through any shared synset)" % (
            len(rows), len({r[0] for r in rows}), len(every)))
        return
    if mode == "--write":
        with open(TABLE, "w", encoding="utf-8") as f:
            f.write("# headword\tpart of speech\tsynonym\treason\tdetail  (more common WordNet"
                    " synonyms that fit the example's blank by part of speech, listed by"
                    " tools/word_synonyms.py; the reasons are judged by hand)\n")
            for head, pos, syn, *_ in rows:
                reason = old.get((head, syn), ["?"])
                f.write("\t".join([head, pos, syn] + reason) + "\n")
        unjudged = sum(1 for h, _, s, *_ in rows if old.get((h, s), ["?"])[0] == "?")
        if unjudged:
            print("%d pairs to judge in %s" % (unjudged, TABLE))
        return
    for head, pos, syn, hs, ss, gloss, _ in rows:
        reason = " ".join(old.get((head, syn), ["?"]))
        print("%-14s %-4s %-14s %5.2f > %5.2f  %-10s %s" % (head, pos, syn, ss, hs, reason,
                                                            gloss[:60]))


if __name__ == "__main__":
    main()
