#pragma once

#include <QString>
#include <string>
#include <string_view>

class Card;
class CardJournal;
class WindowInterface;

// How many bytes of text equal ch (one byte).
int countChar(std::string_view ch, std::string_view text);

// For a text that begins and ends with delimiter and holds d delimiters: field n, 1 <= n <= d - 1,
// is the text strictly between the n-th and (n + 1)-th delimiter; any other n gives "". Scans
// from the start at every call, so the check itself splits with forEachField instead.
std::string extractField(std::string_view delimiter, std::string_view text, int n);

// The most marked cells on any of the 20 lines (9 columns, 9 rows, 2 diagonals): 0 to 9.
int bestLineCount(const Card &card);

// The check button: splits the entry at commas, marks and paints every cell a field hits, fills
// both status panels, then plays the celebration for a complete line or says how many hits the
// best line still needs. Linear in the length of the entry. A check that marked a cell writes the
// card to the journal, when there is one, before the verdict.
void runCheck(Card &card, WindowInterface &window, CardJournal *journal = nullptr);

// "最低あと " + (9 - best) + " 必要です。"
QString missingHitsMessage(int bestLineCount);
