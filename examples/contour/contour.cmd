Run->SetCommands
Refine
Basic commands
Refinements on F(obs)**2 = on
Number of cycles = 0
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
