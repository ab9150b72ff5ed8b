Cell 5 7 6 90 105 90
Localize
Showcell
Nobond
Define  C   1.5  0.0  Red
Define  N   1.5  0.0  Red
Atom     1   C1         0.12000   0.23000   0.34000
Atom     2   N1         0.00000   0.41000   0.00000
Spacegroup   5   = C2
=Duplicate 2 2 2
=Translate -1 -1 -1
