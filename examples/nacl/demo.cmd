Tools->About Vorn2000
Run->Dist
