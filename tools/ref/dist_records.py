#!/usr/bin/python3
"""Reader of the neighbour record files .l61 and .l62 of the distance component.

Each record is framed by its length in bytes (4-byte little-endian) before and after it, and
holds a 2-character tag, an 8-character name, one or two 4-byte integers (two in the .l61
records "#1", "#2" and t points), seven 4-byte reals, an 80-character symmetry text, a
7-character code and a 4-byte pair flag, all little-endian.
Usage: dist_records.py FILE  prints one line per record.
"""
import struct
import sys

TEXT = 2 + 8 + 7 * 4 + 80 + 7 + 4


def records(path):
    with open(path, "rb") as f:
        data = f.read()
    at = 0
    while at + 4 <= len(data):
        (n,) = struct.unpack_from("<i", data, at)
        body = data[at + 4:at + 4 + n]
        (m,) = struct.unpack_from("<i", data, at + 4 + n)
        assert m == n, "damaged framing"
        at += n + 8
        nint = (n - TEXT) // 4
        assert nint in (1, 2) and TEXT + 4 * nint == n, "unknown record length %d" % n
        tag = body[0:2].decode()
        name = body[2:10].decode().rstrip()
        ints = struct.unpack_from("<%di" % nint, body, 10)
        reals = struct.unpack_from("<7f", body, 10 + 4 * nint)
        p = 10 + 4 * nint + 28
        text = body[p:p + 80].decode().rstrip()
        code = body[p + 80:p + 87].decode().rstrip()
        (flag,) = struct.unpack_from("<i", body, p + 87)
        yield {"tag": tag, "name": name, "ints": ints, "reals": reals, "text": text, "code": code,
               "flag": flag}


if __name__ == "__main__":
    for r in records(sys.argv[1]):
        print(r["tag"], r["name"], *r["ints"], *("%.5f" % v for v in r["reals"]), r["text"], r["code"], r["flag"])
