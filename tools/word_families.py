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

  word_families.py NODE_MODULES --families    print the family members over the
                                              threshold that the table below does not
                                              judge yet

Words already in the frequency table stay in it, so the forms dropped from the
list keep their numbers beside the kept ones.

The default run also writes tests/records/family_members.tsv: every member of a
headword's family that reaches the threshold, found by a scan of both sources
(the headword with one suffix, one of the usual suffix swaps, an -ly / -ness /
-ity on top, or a negative prefix), with "listed" when the card lists it or the
reason it is left out. Reasons are judged by hand and kept from the table's last
version; a member the scan finds anew gets "?" until someone judges it.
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
FAMILY_FILE = os.path.join(TESTS, "family_members.tsv")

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
    "restrict": ["restricted"], "retire": ["retired"], "reward": ["rewarding"],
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


# The family scan. Derivational suffixes added to the headword (spelling adjusted:
# a final e dropped, y to i, a consonant doubled), the usual swaps of an ending
# (-ble to -bility, -ent to -ence, -ate to -ation ...), an -ly, -ness or -ity on
# top of those, and the negative prefixes on all of them. Irregular members
# (proof, apparently, destruction) are beyond a scan and are listed by judgement.
SUFFIXES = ["ly", "ness", "ity", "ment", "ion", "ation", "ition", "er", "or", "ist", "ive",
            "ative", "al", "ial", "able", "ible", "ful", "less", "ous", "ic", "ical", "ance",
            "ence", "ant", "ent", "ize", "ship", "hood", "y", "ism", "ure", "age", "ery", "ee",
            "ary", "en", "ed", "ing", "dom", "some"]
SWAPS = [("ble", "bility"), ("ble", "bly"), ("ent", "ence"), ("ent", "ency"), ("ant", "ance"),
         ("ant", "ancy"), ("ate", "ation"), ("ate", "ator"), ("ate", "ative"),
         ("ify", "ification"), ("ize", "ization"), ("y", "iness"), ("ous", "osity"),
         ("ic", "ically"), ("ic", "ics"), ("al", "ality"), ("ive", "ivity"), ("ce", "tial"),
         ("ceive", "ception"), ("ceive", "ceptive"), ("ume", "umption"), ("ain", "ention"),
         ("ain", "enance"), ("ide", "ision"), ("ide", "isive"), ("ude", "usion"),
         ("ude", "usive"), ("mit", "mission"), ("mit", "missive"), ("ose", "osition"),
         ("y", "ication"), ("ss", "ssion"), ("d", "se"), ("d", "sion"), ("d", "sive"),
         ("t", "ce"), ("t", "cy"), ("te", "cy"), ("e", "ation"), ("e", "ion"), ("e", "ity"),
         ("ious", "iety"), ("ous", "y"), ("ical", "y"), ("ic", "y"), ("y", "ic"), ("y", "ical"),
         ("y", "ist"), ("ist", "y"), ("ism", "ist"), ("ist", "ism"), ("er", "ry"), ("y", "er"),
         ("be", "ption"), ("be", "ptive"), ("ify", "ity"), ("ate", "ant"), ("ate", "ance")]
NEGATIVE_PREFIXES = ["un", "in", "im", "il", "ir", "dis", "non", "mis"]


def attach(base, suffix):
    """The spellings of base with suffix (English spelling is not one rule)."""
    out = {base + suffix}
    consonant_y = len(base) > 2 and base.endswith("y") and base[-2] not in "aeiou"
    if suffix[0] in "aeiouy":
        if base.endswith("e"):
            out.add(base[:-1] + suffix)
        if re.search(r"(^|[^aeiou])[aeiou][bdgklmnprt]$", base):
            out.add(base + base[-1] + suffix)
        if consonant_y and suffix[0] != "i":
            out.add(base[:-1] + "i" + suffix)
    elif consonant_y:
        out.add(base[:-1] + "i" + suffix)
    if suffix == "ly":
        if base.endswith("le"):
            out.add(base[:-1] + "y")
        if base.endswith("ic"):
            out.add(base + "ally")
    return out


def comparatives(adjective):
    return {f for s in ("er", "est") for f in attach(adjective, s)} | {adjective + "r", adjective + "st"}


def family_scan(headword, meaning, spoken, written):
    """Members of the headword's family that both sources know, by the scan above."""

    def real(w):
        return spoken.get(w, 0.0) > 0 and written.get(w, 0.0) > 0

    first = set()
    for s in SUFFIXES:
        first |= attach(headword, s)
    for old, new in SWAPS:
        if headword.endswith(old) and len(headword) - len(old) >= 3:
            first.add(headword[: -len(old)] + new)
    first = {w for w in first if real(w)}
    second = set()
    for w in first:
        for s in ("ly", "ness", "ity"):
            second |= attach(w, s)
        for old, new in (("ble", "bly"), ("ble", "bility"), ("ic", "ically"), ("y", "ily"),
                         ("y", "iness")):
            if w.endswith(old):
                second.add(w[: -len(old)] + new)
    words = {w for w in first | second if real(w)} | {headword}
    words |= {p + w for w in words for p in NEGATIVE_PREFIXES}
    found = {w for w in words if real(w) and w != headword}
    own = wo.forms(headword) - {headword}
    if "〔動〕" in meaning:
        # The verb's own -ed / -ing forms: expected_adjectives.tsv decides those.
        found -= own
    else:
        found -= {w for w in own if not w.endswith(("ed", "ing"))}
    if "〔形〕" in meaning:
        found -= comparatives(headword)
    # A form of another member (misrepresented beside misrepresent) is that member.
    return {w for w in found if not any(w != m and w in wo.forms(m) for m in found)}


def read_family_table():
    """(headword, member) -> reason, from the table's last version."""
    reasons = {}
    if os.path.exists(FAMILY_FILE):
        with open(FAMILY_FILE, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                head, member, _, reason = line.rstrip("\n").split("\t")
                reasons[(head, member)] = reason
    return reasons


def write_family_table(records, spoken, written, common):
    old = read_family_table()
    rows = []
    for r in records:
        listed = set(r["derivatives"])
        for m in sorted(family_scan(r["word"], r["meaning"], spoken, written)):
            f = common(m)
            if f < THRESHOLD:
                continue
            reason = "listed" if m in listed else old.get((r["word"], m), "?")
            if reason == "listed" and m not in listed:
                reason = "?"
            rows.append((r["word"], m, f, reason))
    with open(FAMILY_FILE, "w", encoding="utf-8") as f:
        f.write("# headword\tmember\tfrequency\treason  (members over the threshold found by"
                " tools/word_families.py; the reasons are judged by hand)\n")
        for head, m, freq, reason in rows:
            f.write("%s\t%s\t%.2f\t%s\n" % (head, m, freq, reason))
    return rows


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
    if mode == "--families":
        judged = read_family_table()
        for r in records:
            for m in sorted(family_scan(r["word"], r["meaning"], spoken, written)):
                if common(m) >= THRESHOLD and m not in r["derivatives"] and (
                        r["word"], m) not in judged:
                    print("%-14s %-18s %7.2f" % (r["word"], m, common(m)))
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
    rows = write_family_table(records, spoken, written, common)
    unjudged = [r for r in rows if r[3] == "?"]
    if unjudged:
        print("%d family members to judge in %s" % (len(unjudged), FAMILY_FILE))


if __name__ == "__main__":
    main()
