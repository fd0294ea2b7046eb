// The search for a card lined up with blanks, whose cells are read by the column they stand in.
#pragma once

#include "cardtext/shapedcardfinder.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace CardSearch
{

// The first card lined up with blanks whose blank cells are blank, in the lines it is given,
// asking when a second one follows: a 90-ball card's rows of five numbers in nine columns, as a
// monospaced page or a chat shows them. Cut at runs of blanks, its rows would lose their blank
// cells and the numbers their columns; here each number goes to the column where it stands on its
// line, counted as a monospaced font shows it (a full-width character is two columns wide). Its
// rows are lines of 3 to 9 numbers or FREE between blanks, full-width ones too; a tab or a bar
// leaves a line to the tables and the card-shaped lines. It is fed by the one pass over the page
// that feeds every search.
class AlignedCardFinder
{
public:
    explicit AlignedCardFinder(bool utf8) : m_utf8(utf8) {}
    // The next line that is not blank.
    void take(std::string_view line);
    // The card found once the text has ended; called once, the card is moved out.
    std::optional<FoundCard> card();

private:
    void endRun();

    bool m_utf8;
    std::string_view m_above; // the line above the run, which may be its column labels
    std::string_view m_header;
    FixedList<std::string_view, Card::Size> m_rows; // the first nine
    std::size_t m_length = 0;
    FirstCard m_first;
};

} // namespace CardSearch
