Run->Datred
CAD4 = on
File name = sese.dat
Ok
Decay and Lp correction
Linear decay
Absorption correction
Correction for spherical sample = on
radius of the sphere [mm] = 0.15
Ok
Run->SetCommands
Refine
Basic commands
Refinements on F(obs)**2 = on
Number of cycles = 10
Ok
save new commands = Yes
Run->Refine
