File->Import structure from->SHELX
Define the input SHELX file = own.ins
Run->SetCommands
Refine
Weighting scheme
Sigma = on
Instability factor = 0.01
Ok
Basic commands
Refinements on F(obs)**2 = on
Make F(obs)/F(calc) table = on
Ok
save new commands = Yes
Run->Refine
Run->SetCommands
Fourier
Type of the map
F(obs)-F(calc) - difference Fourier = on
Ok
save new commands = Yes
Run->Fourier
Run->SetCommands
Dist
Basic commands
d(max) according to chemical type = off
d(max) = 2.0
Ok
save new commands = Yes
Run->Dist
File->Export structure to->CIF
Select the CIF file = own-refined.cif
continue anyhow = Yes
