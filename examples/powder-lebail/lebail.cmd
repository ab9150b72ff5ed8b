File->Reflection file->Import file(s) from various sources
Powder diffraction data = on
Ok
Free format = on
File name = corundum.dat
Ok
Run->SetCommands
Refine
Basic commands
Number of cycles = 20
Ok
save new commands = Yes
Run->Refine
Parameters->Powder
Profile
GU key = on
GV key = on
GW key = on
LX key = on
LY key = on
Ok
Run->Refine
