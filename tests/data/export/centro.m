Cell 5.431 10.2 7.75 90 98.25 90
Localize
Showcell
Nobond
Define  Fe  1.5  0.0  Red
Define  O   1.5  0.0  Red
Atom     1   Fe1        0.10000   0.20000   0.30000
Atom     2   O1         0.25000   0.12500   0.37500
Spacegroup  14   = P21/c
=Duplicate 2 2 2
=Translate -1 -1 -1
