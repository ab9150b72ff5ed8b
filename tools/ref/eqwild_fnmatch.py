#!/usr/bin/python3
"""Reference table for the wildcard match: 20,000 random (text, mask) pairs over {a, b, *, ?}
and the answer of Python's fnmatch.fnmatchcase.

Writes tests/data/ref/eqwild_fnmatch.txt, one pair a line: text TAB mask TAB 0|1.
Run from the repository top: /usr/bin/python3 tools/ref/eqwild_fnmatch.py
"""
import fnmatch
import random

random.seed(20071108)
alphabet = "ab*?"
lines = []
for _ in range(20000):
    # Texts mostly of letters, so that masks have something to find; some carry * and ? too.
    text_chars = "ab" if random.random() < 0.8 else alphabet
    text = "".join(random.choice(text_chars) for _ in range(random.randint(0, 8)))
    mask = "".join(random.choice(alphabet) for _ in range(random.randint(0, 6)))
    lines.append(f"{text}\t{mask}\t{int(fnmatch.fnmatchcase(text, mask))}\n")
with open("tests/data/ref/eqwild_fnmatch.txt", "w") as f:
    f.writelines(lines)
