File->Reflection file->Import file(s) from various sources
Powder diffraction data = on
Ok
Free format = on
File name = rutile.dat
Ok
Run->SetCommands
Refine
Basic commands
Number of cycles = 20
Ok
save new commands = Yes
Run->Refine
