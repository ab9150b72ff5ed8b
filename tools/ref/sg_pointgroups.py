#!/usr/bin/python3
"""Point group of every space-group setting of gemmi's table, in the order of sg_ops.txt.

One line per setting: its number in the table, the Hall symbol (blanks as "_") and gemmi's
Hermann-Mauguin symbol of the point group.
Run:  /usr/bin/python3 tools/ref/sg_pointgroups.py > tests/data/ref/sg_pointgroups.txt
"""
import gemmi


def main():
    print("# gemmi %s; setting, Hall symbol, point group" % gemmi.__version__)
    for n, sg in enumerate(gemmi.spacegroup_table(), start=1):
        print("%d %s %s" % (n, sg.hall.replace(" ", "_"), sg.point_group_hm()))


if __name__ == "__main__":
    main()
