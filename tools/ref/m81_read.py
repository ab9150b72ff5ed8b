#!/usr/bin/python3
"""Reads a map file .m81: header words 1-36, the sections and the extremes.

Usage: /usr/bin/python3 tools/ref/m81_read.py FILE.m81
Records are max(SectionPoints, 36) little-endian 4-byte words: record 1 the header,
records 2..SectionCount+1 the sections (map axis 1 fastest), then the greatest and least value.
"""
import struct
import sys


def read(path):
    data = open(path, "rb").read()
    ints = struct.unpack_from("<8i", data, 0)
    points, sections = ints[6], ints[7]
    rec = 4 * max(points, 36)
    head = {
        "MapPoints": ints[0:6], "SectionPoints": points, "SectionCount": sections,
        "MapFirstLast": struct.unpack_from("<12f", data, 32), "MapStep": struct.unpack_from("<6f", data, 80),
        "MapAxis": struct.unpack_from("<6i", data, 104), "maptype": struct.unpack_from("<i", data, 128)[0],
        "PhasePart": struct.unpack_from("<i", data, 132)[0],
        "SatellitesPresent": struct.unpack_from("<i", data, 136)[0] != 0,
        "NoModWaves": struct.unpack_from("<i", data, 140)[0] != 0,
    }
    values = [struct.unpack_from("<%df" % points, data, rec * (s + 1)) for s in range(sections)]
    extremes = struct.unpack_from("<2f", data, rec * (sections + 1))
    return head, values, extremes


if __name__ == "__main__":
    h, v, e = read(sys.argv[1])
    for k, x in h.items():
        print(k, x)
    print("greatest, least", e)
