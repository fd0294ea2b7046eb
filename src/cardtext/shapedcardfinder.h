// The searches for a card of another shape than 9 x 9: runs of rows cut alike, and rows lined up
// with blanks.
#pragma once

#include "cardtext/cardfinder.h"
#include "cardtext/rowcells.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace CardSearch
{

// How the cells of a row are told apart: between bars, at tabs, at runs of blanks, or by the
// column where each stands on a line lined up with blanks (AlignedCardFinder).
enum class Form { Bars, Tabs, Blanks, Aligned };

// The first card of another shape than 9 x 9 in the lines it is given, asking when a second one
// follows. It is fed by the search for a 9 x 9 card, so that each line is split once.
class ShapedCardFinder
{
public:
    ShapedCardFinder(bool utf8, ShapedSplit split, Form form)
        : m_utf8(utf8), m_split(split), m_form(form)
    {
    }
    // The next line that is not blank, and how split cut it.
    void take(std::string_view line, const std::optional<ShapedCells> &rowCells)
    {
        if (m_several)
            return;
        if (!rowCells || (!m_cells.empty() && m_cells.front().count != rowCells->count))
            endRun();
        if (rowCells && ++m_length <= Kept) {
            m_run.push_back(line);
            m_cells.push_back(*rowCells);
        }
    }
    // The card found once the text has ended; called once, the card is moved out.
    std::optional<FoundCard> card();

private:
    void endRun();
    // Whether the rows from top on may be a card by the rules of cardOfCells that most of their
    // cells be numbers, the free square or blanks, and that something mark them as a card, judged
    // on the cells as they came: most runs of a page are not, and they are passed over without
    // being converted and judged.
    // Cut at blanks, rows without a header above them need a FREE cell besides.
    bool mayBeCard(std::size_t top, std::size_t rows, bool hasHeader) const;

    // Enough lines for a header, the line under a Markdown header, nine rows and one more.
    static constexpr std::size_t Kept = Card::Size + 3;
    bool m_utf8;
    ShapedSplit m_split;
    Form m_form;
    FixedList<std::string_view, Kept> m_run;
    FixedList<ShapedCells, Kept> m_cells;
    std::size_t m_length = 0;
    std::optional<FoundCard> m_card;
    bool m_several = false;
};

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
    std::optional<FoundCard> m_card;
    bool m_several = false;
};

} // namespace CardSearch
