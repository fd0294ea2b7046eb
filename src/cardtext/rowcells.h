// The cells of a row of a card in a text, cut at bars, tabs or blanks, and what each reads as.
#pragma once

#include "card/card.h"
#include "cardtext/bytescan.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <QString>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace CardSearch
{

using ByteScan::Bar;
using ByteScan::EndOfText;

using Cells = std::array<std::string_view, Card::Size>;
// Splits one line into the nine cells of a row; nothing when it is no such row.
using Split = std::optional<Cells> (*)(std::string_view line, bool codePage932);

// A list of at most Capacity items held in place. The searches keep a few lines of each run of a
// page, and lists on the heap would cost allocations for every run.
template <typename T, std::size_t Capacity> class FixedList
{
public:
    void push_back(const T &item) { m_items[m_size++] = item; }
    void erase(T *at)
    {
        std::move(at + 1, end(), at);
        --m_size;
    }
    void clear() { m_size = 0; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T &operator[](std::size_t i) { return m_items[i]; }
    const T &operator[](std::size_t i) const { return m_items[i]; }
    T &front() { return m_items[0]; }
    T *begin() { return m_items.data(); }
    T *end() { return m_items.data() + m_size; }
    const T *begin() const { return m_items.data(); }
    const T *end() const { return m_items.data() + m_size; }

private:
    std::array<T, Capacity> m_items{};
    std::size_t m_size = 0;
};

inline bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// Whether the line holds a bar, counted on code page 932 characters when codePage932: the second
// byte of a double-byte character is no bar.
bool holdsBar(std::string_view line, bool codePage932);

// Cells of a row of a card of any shape, and how many.
struct ShapedCells {
    Cells cells;
    int count = 0;
};
using ShapedSplit = std::optional<ShapedCells> (*)(std::string_view line, bool codePage932);

// The fields of a line that begins and ends with a bar, bars counted on characters as in
// holdsBar.
std::optional<ShapedCells> shapedBarFields(std::string_view line, bool codePage932);
// Cells between tabs. A trailing tab gives an empty last cell; a column empty in every row of a
// run is dropped with it when the run is judged as a card.
std::optional<ShapedCells> shapedTabCells(std::string_view line, bool codePage932);
// Cells between runs of blanks; a line with a bar is none.
std::optional<ShapedCells> shapedBlankCells(std::string_view line, bool codePage932);

// The nine fields between the ten bars of a card-shaped line.
extern const Split cardShapedFields;
// Nine cells between tabs; a tab after the last cell, as some programs copy a row, is allowed.
extern const Split tabCells;
// Nine cells between runs of blanks. A line with bars is a card line cut by blanks, not a table
// row.
extern const Split blankCells;

// Calls each(line) for every line of text: lines end at CR, LF or CR LF, and Ctrl-Z ends the
// text.
template <typename Each> void forEachLine(std::string_view text, Each each)
{
    if (const std::size_t end = text.find(EndOfText); end != std::string_view::npos)
        text = text.substr(0, end);
    const char *const end = text.data() + text.size();
    const char *start = text.data();
    while (start != end) {
        // With the text cut at Ctrl-Z, only CR and LF stop the scan.
        const char *const stop = ByteScan::findSignificant(start, end, false);
        each(std::string_view(start, std::size_t(stop - start)));
        if (stop == end)
            return;
        start = stop + 1;
        if (*stop == '\r' && start != end && *start == '\n')
            ++start;
    }
}

// Whether header is a row of column headers above rows: no cell of it has the form of any cell of
// theirs (ranges, letters, kana above numbers).
bool isHeaderAbove(const Cells &header, std::span<const Cells> rows);
// A Markdown table's line under its header: every cell dashes, with a colon at either end or not.
bool isDelimiterRow(const Cells &cells, int count = Card::Size);

// A cell as the card holds it. A four-byte field of a card-shaped line stands as it is, as the
// card text rules cut it; any other becomes its trimmed text, right-aligned in four bytes. A text
// wider than the card file's four bytes is folded as the check folds what is typed ("１０0" is
// "100"); nothing where even that is wider.
std::optional<std::string> cellOf(std::string_view field, bool keepFourBytes);

// Loads the cells of a card found in a text, and keeps those that do not fit for the user.
class CardCellLoader
{
public:
    explicit CardCellLoader(Card &card) : m_card(card) {}
    // Sets the cell at \a column, \a row to \a cell, what \a field reads as; a field that does
    // not fit (no cell) is kept for the refusal instead.
    void load(int column, int row, std::string_view field, const std::optional<std::string> &cell);
    // What the user is told of the fields that do not fit, named as they came (code page 932);
    // empty when all fit.
    QString refusal() const;

private:
    Card &m_card;
    std::vector<std::string_view> m_tooWide;
};

// A cell's text with full-width letters and digits folded and ASCII letters in capitals: "ｆｒｅｅ"
// and "Free" are "FREE", "１２" is "12".
std::string foldedUpper(std::string_view cell);
// Whether a cell is the free square in any case and width.
bool isFreeText(std::string_view cell);
// The number a cell folded by foldedUpper holds (digits only), or nothing.
std::optional<int> numberOfFolded(const std::string &text);
// The number a card cell holds (digits only, full-width folded), or nothing.
std::optional<int> numberIn(std::string_view cell);
// Whether a cell may be card-like as cardOfCells counts it, judged on its bytes as they came,
// before any conversion: blank, at most four digits, FREE or "**" in ASCII, or anything beyond
// ASCII, which may fold to one of them.
bool mayBeCardLike(std::string_view cell);
// Whether a header's cells are column labels: each one letter ("B", "Ｉ") or a range of numbers
// ("1-15", "16～30"). A blank-aligned first row of other words is chat, not a header.
bool isColumnLabels(const std::vector<std::string_view> &header);
// Whether a 5 x 5 card's header is B I N G O.
bool isBingoHeader(const std::vector<std::string_view> &header);

} // namespace CardSearch
