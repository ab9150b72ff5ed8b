File->Reflection file->Import file(s) from various sources
Single crystal data = on
Ok
SHELX on I = on
Number of indices = 4
Reflection file = wave.hkl
Ok
Ok
Run->SetCommands
Refine
Basic commands
Refinements on F(obs)**2 = on
Number of cycles = 10
Ok
save new commands = Yes
Run->Refine
