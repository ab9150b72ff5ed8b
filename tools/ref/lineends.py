#!/usr/bin/python3
"""A CR-only text of 20,000 lines (one of 300 characters, blanks and TABs kept, no final line
end) and the same lines joined with LF, for the line-end conversion test."""
import os

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data")
lines = []
for i in range(1, 20001):
    if i == 7:
        line = "".join(chr(33 + (k % 90)) for k in range(300))
    elif i % 997 == 0:
        line = ""
    elif i % 499 == 0:
        line = "  %d\t tab  " % i
    else:
        line = "%d" % i
    lines.append(line)
with open(os.path.join(top, "lineends", "cr20000.txt"), "wb") as f:
    f.write("\r".join(lines).encode("ascii"))
with open(os.path.join(top, "ref", "lineends_cr20000.txt"), "wb") as f:
    f.write("\n".join(lines).encode("ascii"))
