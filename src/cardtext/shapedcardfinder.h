// The search for a card of another shape than 9 x 9 in runs of rows cut alike, and the judging
// of a run's cells as a card.
#pragma once

#include "cardtext/cardfinder.h"
#include "cardtext/rowcells.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace CardSearch
{

// How the cells of a row are told apart: between bars, at tabs, at runs of blanks, or by the
// column where each stands on a line lined up with blanks (AlignedCardFinder).
enum class Form { Bars, Tabs, Blanks, Aligned };

// The first card a search finds, doubtful when a second one follows.
class FirstCard
{
public:
    // A card the search found, or nothing.
    void offer(std::optional<FoundCard> found)
    {
        if (!found)
            return;
        if (m_card)
            m_several = true;
        else
            m_card = std::move(found);
    }
    // Whether a second card is in: nothing further changes what is found.
    bool several() const { return m_several; }
    // The first card, asking when a second one followed; called once, the card is moved out.
    std::optional<FoundCard> take()
    {
        if (m_card && m_several)
            m_card->doubt(FoundCard::Doubt::SeveralCards);
        return std::move(m_card);
    }

private:
    std::optional<FoundCard> m_card;
    bool m_several = false;
};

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
        if (m_first.several())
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
    FirstCard m_first;
};

// The card of a run's cells (the header's first when hasHeader), or nothing when its cells are not
// mostly numbers, the free square and blanks, or nothing marks it as a card rather than numbers in
// a chat. The shape other than 9 x 9 needs a mark that a card was meant:
// - a header passed above its rows (in a blank-aligned run, column labels only: "Bob: nice
//   one" above three lines of numbers is chat);
// - or a FREE cell;
// - or, in bar or tab form, numbers from 1 to 99 each once, as a card's are.
// Three chat lines of three numbers cut at blanks carry none of these.
// Lined up with blanks, a run needs numbers that ascend by column, and a header or FREE cell alone
// marks no card: the columns came from where numbers stand, which chat lines of numbers give too.
std::optional<FoundCard> cardOfCells(std::vector<ShapedCells> cells, bool hasHeader, bool longer,
                                     Form form);

} // namespace CardSearch
