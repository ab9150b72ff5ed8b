// Fixed-length, blank-padded texts: used length, words from a running position, case,
// comparisons, blanks and characters, text arrays and the English ordinal suffix.
//
// A text held in a std::string is a field whose length is the string's size; the in/out
// operations keep that size. An out-word (kus, kusap) gets the whole word when wordlen is 0,
// else it is cut or blank-padded to wordlen characters, as a field of that length.
// A running position k is the position (1-based) of the last character consumed, 0 before
// the first one. Text arrays are passed as a pointer to element 1 and a count.
// None of these operations reports an error.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

int idel(std::string_view s);
void kus(std::string_view s, int& k, std::string& word, int wordlen = 0);
void kusap(std::string_view s, int& k, std::string& word, int wordlen = 0);

void zhusti(std::string& s);
void velka(std::string& s);
void mala(std::string& s);
// s in lower case (the 26 letters), as a text of its own.
std::string lowered(std::string_view s);
char charmal(char c);
void changecase(std::string& s);
void uprat(std::string& s);
bool eqigcase(std::string_view s1, std::string_view s2);
bool eqigprocenta(std::string_view s1, std::string_view s2);
bool eqwild(std::string_view s, std::string_view mask);

int islovo(std::string_view word, const std::string* list, int n);
int locateinstringarray(const std::string* list, int n, std::string_view s, bool igncase);
// Each element keeps its size as its field length; an empty element takes s whole.
void setstringarrayto(std::string* a, int n, std::string_view s);
// ipor(1..n) is written to ipor[0..n-1].
void sorttext(int n, const std::string* texts, int* ipor);
std::string nty(int n);

void skrtni09(std::string& s);
void vykric(std::string& s);
void skrtniprvnimezery(std::string& s);
void fedeltwospaces(std::string& s);
void delchar(std::string& s, char ch);
void deletestring(std::string& s, std::string_view sub, int& pos);
void rozdelmezerou(std::string& s, char ch);
void posun(std::string& s, int mode);

}  // namespace vorn
