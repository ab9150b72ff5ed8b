// The CIF writer: the full CIF of the menu command and the basic CIF of the structure export,
// one body; items are addressed by their position in the CIF item list.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Asks for the output file and writes the full CIF (global block and structure block).
void makefinalcif();
// Writes the basic CIF onto unit 55 that the caller opened, and closes it.
void makebasiccif(int Mode);
// Operator Op of the current phase as CIF text (-x,y+1/2,-z+1/2): Half 2 its inverted copy,
// Cent the centring vector added.
void codesymcif(int Op, int Half, int Cent, std::string& Text);
// A separator line of "#" and 71 "=", after an empty line, to unit 55.
void writeciffooter();
// An empty line, text and an empty line, to unit 55.
void writecifheader(const std::string& text);
// A value from the model as a CIF value that reads back as itself: as it stands, quoted, or
// (with both quotes taken) a text field beginning on a new line.
std::string cifword(std::string_view text);
// The generator field of a spgroup.dat record ("-P2xbc;2yac;2zab#-0.25,-0.25,-0.25") as a
// Hall symbol: "-P 2xbc 2yac 2zab (3 3 3)".
std::string cifhallsymbol(const std::string& field);
// The structure-factor companion of the output: "-FoFc" before the extension.
std::string fofcname(const std::string& output);
// The component words missing from the summary .smr open on unit, or all of them when
// unit is 0 (the summary check of the full CIF).
std::string cifmissingcomponents(int unit, bool powder);
// Formula of the current phase in Hill order, in single quotes ('C12 H10 O2').
std::string ciformula();
// The temporary structure's file on M40Unit at its first atom record: rewound and its first
// five lines passed over.
void firstfileatom();
// Its next atom into the model's slot s, without s.u.; false at the end of the file or at a
// record that cannot be read.
bool readfileatom(int s);
// s.u. of the cell volume of the current phase from the cell s.u.
float cifvolumesu();

}  // namespace vorn
