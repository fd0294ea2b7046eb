#include "cardtext/cardfinder.h"

#include "card/card.h"
#include "card/cp932.h"
#include "card/rowformat.h"
#include "card/widthfold.h"
#include "cardfile/cardfile.h"
#include "cardtext/bytescan.h"
#include "cardtext/cardtextencoding.h"
#include "durable/apperror.h"
#include "durable/fileerror.h"
#include "durable/progressreport.h"
#include "durable/regularfile.h"

#include <algorithm>
#include <array>
#include <limits>
#include <QFileInfo>
#include <QStringList>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace
{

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

constexpr char Bar = '|';
constexpr char Tab = '\t';
constexpr char EndOfText = 26; // Ctrl-Z

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// Whether the line holds a bar, counted on characters as above.
bool holdsBar(std::string_view line, bool codePage932)
{
    // Most lines hold no bar byte at all, which memchr tells at once.
    if (line.find(Bar) == std::string_view::npos)
        return false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (codePage932 && isLeadByte(line[i]))
            ++i;
        else if (line[i] == Bar)
            return true;
    }
    return false;
}

// Cells of a row of a card of any shape, and how many.
struct ShapedCells {
    Cells cells;
    int count = 0;
};
using ShapedSplit = std::optional<ShapedCells> (*)(std::string_view line, bool codePage932);

std::optional<ShapedCells> withinSides(const ShapedCells &found)
{
    if (found.count < CardShape::MinSide || found.count > CardShape::MaxSide)
        return std::nullopt;
    return found;
}

// The fields of a line that begins and ends with a bar, bars counted on characters as in
// cardShapedFields.
std::optional<ShapedCells> shapedBarFields(std::string_view line, bool codePage932)
{
    line = trimmed(line);
    if (line.size() < 2 || line.front() != Bar || line.back() != Bar)
        return std::nullopt;
    ShapedCells found;
    std::size_t fieldStart = 1;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (codePage932 && isLeadByte(line[i])) {
            ++i;
            continue;
        }
        if (line[i] != Bar)
            continue;
        if (found.count == Card::Size)
            return std::nullopt;
        found.cells[std::size_t(found.count++)] = line.substr(fieldStart, i - fieldStart);
        fieldStart = i + 1;
    }
    // The last bar must close the line, not be the second byte of a character.
    if (fieldStart != line.size())
        return std::nullopt;
    return withinSides(found);
}

// Cells between tabs. A trailing tab gives an empty last cell; a column empty in every row of a
// run is dropped with it (trimmedColumns).
std::optional<ShapedCells> shapedTabCells(std::string_view line, bool)
{
    if (line.find(Tab) == std::string_view::npos)
        return std::nullopt;
    ShapedCells found;
    std::size_t start = 0;
    for (;;) {
        if (found.count == Card::Size + 1)
            return std::nullopt;
        const std::size_t tab = line.find(Tab, start);
        const std::string_view cell = line.substr(
            start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (found.count == Card::Size) {
            if (tab != std::string_view::npos || !trimmed(cell).empty())
                return std::nullopt;
            break;
        }
        found.cells[std::size_t(found.count++)] = cell;
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    return withinSides(found);
}

// Cells between runs of blanks, as blankCells cuts them.
std::optional<ShapedCells> shapedBlankCells(std::string_view line, bool codePage932)
{
    if (holdsBar(line, codePage932))
        return std::nullopt;
    ShapedCells found;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (found.count == Card::Size)
            return std::nullopt;
        found.cells[std::size_t(found.count++)] = line.substr(start, i - start);
    }
    return withinSides(found);
}

// The nine cells of a row of a 9 x 9 card, as split cuts the line.
template <ShapedSplit split> std::optional<Cells> nineOf(std::string_view line, bool codePage932)
{
    const std::optional<ShapedCells> found = split(line, codePage932);
    if (!found || found->count != Card::Size)
        return std::nullopt;
    return found->cells;
}

// The nine fields between the ten bars of a card-shaped line.
const Split cardShapedFields = nineOf<shapedBarFields>;
// Nine cells between tabs; a tab after the last cell, as some programs copy a row, is allowed.
const Split tabCells = nineOf<shapedTabCells>;
// Nine cells between runs of blanks. A line with bars is a card line cut by blanks, not a table
// row.
const Split blankCells = nineOf<shapedBlankCells>;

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

// The form of a cell, which a header's cells do not share with the rows below it: its trimmed
// text with each run of digits written "9", of ASCII letters "a" and of other characters beyond
// ASCII "K"; signs stand as they are. "12" and "7" are "9", "1-9" is "9-9", "Col1" is "a9".
std::string formOf(std::string_view cell)
{
    std::string form;
    for (const char c : trimmed(cell)) {
        const auto b = static_cast<unsigned char>(c);
        const char kind = b >= '0' && b <= '9'                               ? '9'
                          : (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ? 'a'
                          : b >= 0x80                                        ? 'K'
                                                                             : c;
        if (form.empty() || form.back() != kind || (kind != '9' && kind != 'a' && kind != 'K'))
            form += kind;
    }
    return form;
}

// Cells that say nothing of the rows' form: empty ones and the free square.
bool isFormless(std::string_view cell)
{
    cell = trimmed(cell);
    return cell.empty() || cell == "FREE" || cell == "**";
}

// Whether header is a row of column headers above rows: no cell of it has the form of any cell of
// theirs (ranges, letters, kana above numbers).
bool isHeaderAbove(const Cells &header, std::span<const Cells> rows)
{
    // The header's few forms are kept, not the rows' many: this is asked of every run of a page.
    FixedList<std::string, Card::Size> forms;
    for (const std::string_view cell : header)
        if (!isFormless(cell))
            forms.push_back(formOf(cell));
    if (forms.empty())
        return false;
    for (const Cells &row : rows)
        for (const std::string_view cell : row)
            if (!isFormless(cell) &&
                std::find(forms.begin(), forms.end(), formOf(cell)) != forms.end())
                return false;
    return true;
}

// A Markdown table's line under its header: every cell dashes, with a colon at either end or not.
bool isDelimiterRow(const Cells &cells, int count = Card::Size)
{
    return std::all_of(cells.begin(), cells.begin() + count, [](std::string_view cell) {
        cell = trimmed(cell);
        if (!cell.empty() && cell.front() == ':')
            cell.remove_prefix(1);
        if (!cell.empty() && cell.back() == ':')
            cell.remove_suffix(1);
        return !cell.empty() &&
               std::all_of(cell.begin(), cell.end(), [](char c) { return c == '-'; });
    });
}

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

// The first run of nine rows that split is found in, and what makes it doubtful: a second run, or
// a run of other than nine rows once a header above it is passed.
struct Rows {
    std::vector<std::string_view> lines; // the first nine, or empty
    FoundCard::Doubts doubts;
};

// The search for nine rows of nine cells in one form, fed line by line.
class NineRowFinder
{
public:
    // The next line that is not blank, and how the form's split cut it.
    void take(std::string_view line, const std::optional<ShapedCells> &rowCells)
    {
        if (rowCells && rowCells->count == Card::Size) {
            if (++m_length <= Kept) {
                m_run.push_back(line);
                m_cells.push_back(rowCells->cells);
            }
        } else {
            endRun();
        }
    }
    // Whether nothing further can change what is found: a second run is in.
    bool done() const { return bool(m_found.doubts & FoundCard::Doubt::SeveralCards); }
    // Whether a run of nine rows is in.
    bool found() const { return !m_found.lines.empty(); }
    // What was found once the text has ended; called once.
    Rows rows()
    {
        if (!done())
            endRun();
        return std::move(m_found);
    }

private:
    void endRun();

    // The run's length, and its first lines with their cells: enough for a header, the line under
    // a Markdown header and nine rows below, however long the run.
    static constexpr std::size_t Kept = Card::Size + 4;
    Rows m_found;
    std::size_t m_length = 0;
    FixedList<std::string_view, Kept> m_run;
    FixedList<Cells, Kept> m_cells;
    int m_runs = 0;
};

void NineRowFinder::endRun()
{
    if (m_length == 0)
        return; // most lines of a page end no run
    std::size_t first = 0;
    // A Markdown table's header and the line under it.
    if (m_cells.size() >= 2 && isDelimiterRow(m_cells[1]))
        first = 2;
    else if (!m_cells.empty() && isDelimiterRow(m_cells[0]))
        first = 1;
    if (m_length - first >= std::size_t(Card::Size)) {
        // A first row unlike the nine below it is their header, and passed; above eight
        // rows it is no card either, and the card is taken as it stands, asking.
        const std::size_t below = std::min(m_length - first - 1, std::size_t(Card::Size));
        if (isHeaderAbove(m_cells[first], {m_cells.begin() + first + 1, below})) {
            if (below == std::size_t(Card::Size))
                ++first;
            else if (m_runs == 0)
                m_found.doubts |= FoundCard::Doubt::NotNineByNine;
        }
    }
    if (m_length - first >= std::size_t(Card::Size)) {
        if (++m_runs > 1)
            m_found.doubts |= FoundCard::Doubt::SeveralCards;
        else if (m_length - first > std::size_t(Card::Size))
            m_found.doubts |= FoundCard::Doubt::NotNineByNine;
        if (m_found.lines.empty())
            m_found.lines.assign(m_run.begin() + first, m_run.begin() + first + Card::Size);
    }
    m_length = 0;
    m_run.clear();
    m_cells.clear();
}

// A cell as the card holds it. A four-byte field of a card-shaped line stands as it is, as the
// card text rules cut it; any other becomes its trimmed text, right-aligned in four bytes. A text
// wider than the card file's four bytes is folded as the check folds what is typed ("１０0" is
// "100"); nothing where even that is wider.
std::optional<std::string> cellOf(std::string_view field, bool keepFourBytes)
{
    if (keepFourBytes && field.size() == std::size_t(FieldWidth))
        return std::string(field == "FREE" ? HitMarker : field);
    std::string_view text = trimmed(field);
    std::string folded;
    if (text.size() > std::size_t(FieldWidth)) {
        folded = foldedWidth(text);
        text = trimmed(folded);
        if (text.size() > std::size_t(FieldWidth))
            return std::nullopt;
    }
    if (text == "FREE")
        return std::string(HitMarker);
    return paddedField(text);
}

// What the user is told of cells that do not fit, named as they came (code page 932).
QString refusalOf(const std::vector<std::string_view> &cells)
{
    constexpr std::size_t NamedAtMost = 5;
    QStringList names;
    for (std::size_t i = 0; i < std::min(cells.size(), NamedAtMost); ++i)
        names << fromCp932(cells[i]);
    if (cells.size() > NamedAtMost)
        names << QStringLiteral("…");
    return QStringLiteral("4 バイトに収まらないマスがあります: ") + names.join(u'、');
}

// The card of nine rows of the text, which split cuts into cells.
FoundCard cardOfRows(std::vector<std::string_view> rowLines, bool utf8, Split split,
                     FoundCard::Shape shape)
{
    std::vector<std::string> lines(rowLines.begin(), rowLines.end());
    if (utf8)
        convertUtf8CardLines(lines, std::string::npos);
    FoundCard found;
    found.shape = shape;
    found.text.cardLines = Card::Size;
    std::vector<std::string_view> tooWide;
    for (int row = 0; row < Card::Size; ++row) {
        // The converted line splits as the line did: a character the code page lacks becomes
        // "?", never a bar, a tab or a blank.
        const std::optional<Cells> cells = split(lines[std::size_t(row)], true);
        for (int column = 0; column < Card::Size; ++column) {
            if (!cells)
                continue;
            const std::string_view field = (*cells)[std::size_t(column)];
            const auto cell = cellOf(field, shape == FoundCard::Shape::Block);
            if (cell)
                found.text.card.setLoadedCell(column, row, *cell);
            else
                tooWide.push_back(trimmed(field));
        }
    }
    if (!tooWide.empty())
        found.refusal = refusalOf(tooWide);
    return found;
}

// Cards of other shapes than 9 x 9: runs of 3 to 9 lines that split into the same 3 to 9 cells.

// A cell's text with full-width letters and digits folded and ASCII letters in capitals: "ｆｒｅｅ"
// and "Free" are "FREE", "１２" is "12".
std::string foldedUpper(std::string_view cell)
{
    cell = trimmed(cell);
    std::string text(isAsciiOnly(cell) ? cell : std::string_view(trimmed(foldedWidth(cell))));
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

bool isFreeText(std::string_view cell)
{
    return foldedUpper(cell) == "FREE";
}

// The number a cell folded by foldedUpper holds (digits only), or nothing.
std::optional<int> numberOfFolded(const std::string &text)
{
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(text);
}

// The number a card cell holds (digits only, full-width folded), or nothing.
std::optional<int> numberIn(std::string_view cell)
{
    return numberOfFolded(foldedUpper(cell));
}

// Whether a cell may be card-like as cardOfCells counts it, judged on its bytes as they came,
// before any conversion: blank, at most four digits, FREE or "**" in ASCII, or anything beyond
// ASCII, which may fold to one of them.
bool mayBeCardLike(std::string_view cell)
{
    cell = trimmed(cell);
    if (cell.empty() || cell == "**" ||
        (cell.size() <= 4 &&
         std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; })))
        return true;
    if (cell.size() == 4 &&
        QByteArrayView(cell.data(), 4).compare("FREE", Qt::CaseInsensitive) == 0)
        return true;
    return !isAsciiOnly(cell);
}

// Whether a header's cells are column labels: each one letter ("B", "Ｉ") or a range of numbers
// ("1-15", "16～30"). A blank-aligned first row of other words is chat, not a header.
bool isColumnLabels(const std::vector<std::string_view> &header)
{
    return std::all_of(header.begin(), header.end(), [](std::string_view cell) {
        const std::string text = foldedUpper(cell);
        if (text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z')
            return true;
        const std::string form = formOf(text);
        return form == "9-9" || form == "9~9" || form == "9K9";
    });
}

// Whether a 5 x 5 card's header is B I N G O.
bool isBingoHeader(const std::vector<std::string_view> &header)
{
    static constexpr std::array<std::string_view, 5> Letters{"B", "I", "N", "G", "O"};
    if (header.size() != Letters.size())
        return false;
    for (std::size_t i = 0; i < Letters.size(); ++i)
        if (foldedUpper(header[i]) != Letters[i])
            return false;
    return true;
}

// The rows of a run of lines that split into the same number of cells, judged as a card.
struct ShapedRun {
    std::vector<std::string_view> lines; // header first when there is one
    bool hasHeader = false;
    bool longer = false; // more than nine rows under the header
};

std::optional<FoundCard> cardOfCells(std::vector<ShapedCells> cells, bool hasHeader, bool longer,
                                     Form form);

// The card of a run, or nothing when its cells are not mostly numbers, the free square and
// blanks, or nothing marks it as a card rather than numbers in a chat. The shape other than
// 9 x 9 needs a mark that a card was meant:
// - a header passed above its rows (in a blank-aligned run, column labels only: "Bob: nice
//   one" above three lines of numbers is chat);
// - or a FREE cell;
// - or, in bar or tab form, numbers from 1 to 99 each once, as a card's are.
// Three chat lines of three numbers cut at blanks carry none of these.
std::optional<FoundCard> shapedCardOf(const ShapedRun &run, bool utf8, ShapedSplit split, Form form)
{
    // Lines in code page 932 are split where they stand; UTF-8 ones once converted.
    std::vector<std::string> converted;
    std::vector<std::string_view> lines = run.lines;
    if (utf8) {
        converted.assign(run.lines.begin(), run.lines.end());
        convertUtf8CardLines(converted, std::string::npos);
        lines.assign(converted.begin(), converted.end());
    }
    std::vector<ShapedCells> cells;
    cells.reserve(lines.size());
    for (const std::string_view line : lines) {
        const std::optional<ShapedCells> split932 = split(line, true);
        if (!split932)
            return std::nullopt; // not reached: a converted line splits as it did
        cells.push_back(*split932);
    }
    return cardOfCells(std::move(cells), run.hasHeader, run.longer, form);
}

// Whether each column's numbers all lie below the next column's, as the numbers of a 75-ball or a
// 90-ball card do by column; a column of no number is passed over.
bool columnsAscend(const std::vector<ShapedCells> &cells, int rows, int columns)
{
    int below = 0;
    for (int column = 0; column < columns; ++column) {
        int lowest = std::numeric_limits<int>::max();
        int highest = 0;
        for (int row = 0; row < rows; ++row)
            if (const std::optional<int> number =
                    numberIn(cells[std::size_t(row)].cells[std::size_t(column)])) {
                lowest = std::min(lowest, *number);
                highest = std::max(highest, *number);
            }
        if (highest == 0)
            continue;
        if (lowest <= below)
            return false;
        below = highest;
    }
    return true;
}

// The card of a run's cells (the header's first when hasHeader), judged as shapedCardOf says.
// Lined up with blanks, a run needs numbers that ascend by column, and a header or FREE cell alone
// marks no card: the columns came from where numbers stand, which chat lines of numbers give too.
std::optional<FoundCard> cardOfCells(std::vector<ShapedCells> cells, bool hasHeader, bool longer,
                                     Form form)
{
    std::vector<std::string_view> header;
    if (hasHeader) {
        header.assign(cells.front().cells.begin(),
                      cells.front().cells.begin() + cells.front().count);
        cells.erase(cells.begin());
    }
    const int rows = std::min(int(cells.size()), Card::Size);
    int columns = cells.front().count;
    // A column empty in every row is the trailing tab's, or bars closing an empty field.
    while (columns > 0 &&
           std::all_of(cells.begin(), cells.begin() + rows, [&](const ShapedCells &row) {
               return trimmed(row.cells[std::size_t(columns - 1)]).empty();
           }))
        --columns;
    const CardShape shape{rows, columns};
    if (!shape.isValid())
        return std::nullopt;
    if (header.size() > std::size_t(columns))
        header.resize(std::size_t(columns));
    if (form == Form::Blanks && hasHeader && !isColumnLabels(header))
        return std::nullopt;

    int cardLike = 0;
    bool freeSquare = false;
    bool blanks = false;
    std::vector<int> numbers;
    numbers.reserve(std::size_t(rows * columns));
    for (int row = 0; row < rows; ++row) {
        bool numbered = false;
        for (int column = 0; column < columns; ++column) {
            const std::string_view cell = cells[std::size_t(row)].cells[std::size_t(column)];
            if (trimmed(cell).empty()) {
                blanks = true;
                ++cardLike;
                continue;
            }
            const std::string text = foldedUpper(cell);
            if (text == "FREE" || trimmed(cell) == "**") {
                freeSquare = true;
                ++cardLike;
            } else if (const std::optional<int> number = numberOfFolded(text)) {
                numbers.push_back(*number);
                numbered = true;
                ++cardLike;
            }
        }
        if (!numbered)
            return std::nullopt;
    }
    // Mostly: at most one cell in five is something else (a decorated number, a word).
    if (cardLike * 5 < rows * columns * 4)
        return std::nullopt;
    std::sort(numbers.begin(), numbers.end());
    const bool cardNumbers = numbers.front() >= 1 && numbers.back() <= 99 &&
                             std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end();
    if (form == Form::Aligned ? !cardNumbers || !columnsAscend(cells, rows, columns)
                              : !hasHeader && !freeSquare && (form == Form::Blanks || !cardNumbers))
        return std::nullopt;

    FoundCard found;
    found.shape = form == Form::Bars ? FoundCard::Shape::Block : FoundCard::Shape::Table;
    found.text.cardLines = rows;
    found.text.rectangle = shape;
    found.text.card.setShape(shape);
    std::vector<std::string_view> tooWide;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const std::string_view field = cells[std::size_t(row)].cells[std::size_t(column)];
            const auto cell = isFreeText(field) ? std::optional<std::string>(HitMarker)
                                                : cellOf(field, form == Form::Bars);
            if (cell)
                found.text.card.setLoadedCell(column, row, *cell);
            else
                tooWide.push_back(trimmed(field));
        }
    if (!tooWide.empty())
        found.refusal = refusalOf(tooWide);
    if (longer)
        found.doubt(FoundCard::Doubt::NotNineByNine);
    // The usual shapes are taken as they come: the 75-ball card under B I N G O or with its free
    // centre, the 90-ball card with its blanks.
    const bool usual = (shape == CardShape{5, 5} &&
                        (isBingoHeader(header) || isMarked(found.text.card.cell(2, 2)))) ||
                       (shape == CardShape{3, 9} && blanks);
    if (!usual)
        found.doubt(FoundCard::Doubt::OtherShape);
    return found;
}

void ShapedCardFinder::endRun()
{
    if (m_length == 0)
        return; // most lines of a page end no run
    // Nine rows of nine cells past a Markdown header are the 9 x 9 card that findRows takes from
    // the same run: nothing of this form is taken from here then.
    if (m_cells.front().count == Card::Size) {
        const std::size_t first =
            m_cells.size() >= 2 && isDelimiterRow(m_cells[1].cells, m_cells[1].count) ? 2
            : isDelimiterRow(m_cells[0].cells, m_cells[0].count)                      ? 1
                                                                                      : 0;
        if (m_length - first >= std::size_t(Card::Size)) {
            m_length = 0;
            m_run.clear();
            m_cells.clear();
            return;
        }
    }
    // A Markdown table's header is the line above its line of dashes; else a first row
    // unlike the rows below it.
    std::size_t first = 0;
    bool markdownHeader = false;
    if (m_cells.size() >= 2 && isDelimiterRow(m_cells[1].cells, m_cells[1].count)) {
        m_run.erase(m_run.begin() + 1);
        m_cells.erase(m_cells.begin() + 1);
        --m_length;
        markdownHeader = true;
    } else if (!m_cells.empty() && isDelimiterRow(m_cells[0].cells, m_cells[0].count)) {
        first = 1;
    }
    ShapedRun shaped;
    if (m_length >= first + 2) {
        const std::size_t below =
            std::min({m_length - first - 1, m_cells.size() - first - 1, std::size_t(Card::Size)});
        std::array<Cells, Card::Size> rows{};
        for (std::size_t i = 0; i < below; ++i)
            std::copy_n(m_cells[first + 1 + i].cells.begin(), m_cells[first + 1 + i].count,
                        rows[i].begin());
        Cells header{};
        std::copy_n(m_cells[first].cells.begin(), m_cells[first].count, header.begin());
        shaped.hasHeader = markdownHeader || isHeaderAbove(header, {rows.data(), below});
    }
    const std::size_t rows = m_length - first - (shaped.hasHeader ? 1 : 0);
    if (rows >= std::size_t(CardShape::MinSide) &&
        mayBeCard(first + (shaped.hasHeader ? 1 : 0), std::min(rows, std::size_t(Card::Size)),
                  shaped.hasHeader)) {
        shaped.longer = rows > std::size_t(Card::Size);
        const auto from = m_run.begin() + std::ptrdiff_t(first);
        shaped.lines.assign(from, from + std::ptrdiff_t(std::min(rows, std::size_t(Card::Size)) +
                                                        (shaped.hasHeader ? 1 : 0)));
        if (std::optional<FoundCard> found = shapedCardOf(shaped, m_utf8, m_split, m_form)) {
            if (m_card)
                m_several = true;
            else
                m_card = std::move(found);
        }
    }
    m_length = 0;
    m_run.clear();
    m_cells.clear();
}

bool ShapedCardFinder::mayBeCard(std::size_t top, std::size_t rows, bool hasHeader) const
{
    int cells = 0;
    int cardLike = 0;
    bool mayBeFree = false;
    for (std::size_t row = top; row < top + rows && row < m_cells.size(); ++row)
        for (int column = 0; column < m_cells[row].count; ++column) {
            const std::string_view cell = trimmed(m_cells[row].cells[std::size_t(column)]);
            ++cells;
            cardLike += mayBeCardLike(cell) ? 1 : 0;
            mayBeFree = mayBeFree || cell == "**" || !isAsciiOnly(cell) ||
                        (cell.size() == 4 &&
                         QByteArrayView(cell.data(), 4).compare("FREE", Qt::CaseInsensitive) == 0);
        }
    return cardLike * 5 >= cells * 4 && (m_form != Form::Blanks || hasHeader || mayBeFree);
}

std::optional<FoundCard> ShapedCardFinder::card()
{
    endRun();
    if (m_card && m_several)
        m_card->doubt(FoundCard::Doubt::SeveralCards);
    return std::move(m_card);
}

// How many cells a line holds as a row lined up with blanks: each a number or FREE, in either
// width; 0 for a line of blanks only, -1 for a line that is no such row. Blanks are ASCII ones and
// the ideographic space.
int alignedRowCells(std::string_view line, bool utf8)
{
    int cells = 0;
    std::array<char, 4> cell{}; // folded to ASCII capitals
    std::size_t length = 0;
    const auto endCell = [&] {
        if (length == 0)
            return true;
        const std::string_view text(cell.data(), length);
        length = 0;
        return ++cells <= Card::Size &&
               (text == "FREE" ||
                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
    };
    for (std::size_t i = 0; i < line.size();) {
        const auto byte = static_cast<unsigned char>(line[i]);
        const auto next = [&](std::size_t k) {
            return i + k < line.size() ? static_cast<unsigned char>(line[i + k]) : 0;
        };
        // The character folded to ASCII, a blank as ' '; 0 for any other.
        char folded = 0;
        std::size_t size = 1;
        if (byte < 0x80) {
            folded = byte == '\t' || byte == Bar ? 0 : byte <= ' ' ? ' ' : char(byte);
        } else if (utf8) {
            size = 3;
            if (byte == 0xE3 && next(1) == 0x80 && next(2) == 0x80)
                folded = ' '; // U+3000
            else if (byte == 0xEF && (next(1) == 0xBC || next(1) == 0xBD) && next(2) >= 0x80 &&
                     next(2) <= 0xBF) { // U+FF00 to U+FF7F, full-width ASCII from U+FF01
                const int fullWidth = (next(1) == 0xBC ? 0 : 0x40) + next(2) - 0x80;
                folded = fullWidth > 0 && fullWidth < 0x5F ? char(fullWidth + 0x20) : 0;
            }
        } else if (byte == 0x81 && next(1) == 0x40) {
            folded = ' ';
            size = 2;
        } else if (byte == 0x82) {
            const unsigned char trail = next(1);
            size = 2;
            folded = trail >= 0x4F && trail <= 0x58   ? char('0' + trail - 0x4F)
                     : trail >= 0x60 && trail <= 0x79 ? char('A' + trail - 0x60)
                     : trail >= 0x81 && trail <= 0x9A ? char('a' + trail - 0x81)
                                                      : 0;
        }
        if (folded >= 'a' && folded <= 'z')
            folded = char(folded - 'a' + 'A');
        if (folded == ' ') {
            if (!endCell())
                return -1;
        } else if ((folded >= '0' && folded <= '9') || folded == 'F' || folded == 'R' ||
                   folded == 'E') {
            if (length == cell.size())
                return -1;
            cell[length++] = folded;
        } else {
            return -1;
        }
        i += size;
    }
    return endCell() ? cells : -1;
}

void AlignedCardFinder::take(std::string_view line)
{
    if (m_several)
        return;
    const int cells = alignedRowCells(line, m_utf8);
    if (cells == 0)
        return; // ideographic spaces alone, a blank line
    if (cells < 0) {
        endRun();
        m_above = line;
        return;
    }
    if (m_length == 0)
        m_header = m_above;
    if (++m_length <= std::size_t(Card::Size))
        m_rows.push_back(line);
}

// A cell of a line lined up with blanks, and the columns it stands in: from, and up to end.
struct PlacedCell {
    std::size_t from = 0;
    std::size_t end = 0;
    std::string_view text;
};

// The cells of a code page 932 line between blanks, ASCII ones and the ideographic space, where
// they stand: a character of two bytes is as wide as two of one byte, as a monospaced font shows
// it, so a byte's offset is its column.
std::vector<PlacedCell> placedCells(std::string_view line)
{
    std::vector<PlacedCell> cells;
    std::size_t from = 0;
    bool inCell = false;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t size = characterLength(line, i);
        const bool blank = size == 1 ? isBlank(line[i]) : line.substr(i, 2) == "\x81\x40";
        if (blank && inCell)
            cells.push_back({from, i, line.substr(from, i - from)});
        else if (!blank && !inCell)
            from = i;
        inCell = !blank;
        i += size;
    }
    if (inCell)
        cells.push_back({from, line.size(), line.substr(from)});
    return cells;
}

// The card of rows lined up with blanks under the line above them. The columns are the spans where
// cells of the rows overlap; a card needs 3 to 9 of them, no row with two cells in one, and a
// blank cell somewhere (rows that fill every column are cut at blanks as they always were). The
// 9 x 9 card is left to the search for nine rows of nine cells.
std::optional<FoundCard> alignedCardOf(std::string_view above,
                                       std::span<const std::string_view> rowLines, bool utf8)
{
    std::vector<std::string> lines{std::string(above)};
    lines.insert(lines.end(), rowLines.begin(), rowLines.end());
    if (utf8)
        convertUtf8CardLines(lines, std::string::npos);
    std::vector<std::vector<PlacedCell>> placed;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t row = 1; row < lines.size(); ++row) {
        placed.push_back(placedCells(lines[row]));
        for (const PlacedCell &cell : placed.back())
            spans.emplace_back(cell.from, cell.end);
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<std::size_t, std::size_t>> columns;
    for (const auto &[from, end] : spans) {
        if (!columns.empty() && from < columns.back().second)
            columns.back().second = std::max(columns.back().second, end);
        else if (columns.size() == std::size_t(CardShape::MaxSide))
            return std::nullopt;
        else
            columns.emplace_back(from, end);
    }
    const int columnCount = int(columns.size());
    if (columnCount < CardShape::MinSide ||
        (placed.size() == std::size_t(Card::Size) && columnCount == Card::Size))
        return std::nullopt;
    std::vector<ShapedCells> cells;
    bool blankCell = false;
    for (const std::vector<PlacedCell> &row : placed) {
        ShapedCells rowCells;
        rowCells.count = columnCount;
        for (const PlacedCell &cell : row) {
            const auto column = std::size_t(
                std::find_if(columns.begin(), columns.end(),
                             [&](const auto &span) { return cell.from < span.second; }) -
                columns.begin());
            if (!rowCells.cells[column].empty())
                return std::nullopt;
            rowCells.cells[column] = cell.text;
        }
        blankCell = blankCell || int(row.size()) < columnCount;
        cells.push_back(rowCells);
    }
    if (!blankCell)
        return std::nullopt;
    // Column labels above the rows, one over each column, are their header: B I N G O above a
    // 75-ball card.
    const std::optional<ShapedCells> header = shapedBlankCells(lines.front(), true);
    const bool hasHeader =
        header && header->count == columnCount &&
        isColumnLabels({header->cells.begin(), header->cells.begin() + header->count});
    if (hasHeader)
        cells.insert(cells.begin(), *header);
    return cardOfCells(std::move(cells), hasHeader, false, Form::Aligned);
}

void AlignedCardFinder::endRun()
{
    if (m_length >= std::size_t(CardShape::MinSide) && m_length <= std::size_t(Card::Size)) {
        if (std::optional<FoundCard> found = alignedCardOf(m_header, m_rows, m_utf8)) {
            if (m_card)
                m_several = true;
            else
                m_card = std::move(found);
        }
    }
    m_length = 0;
    m_rows.clear();
    m_header = {};
}

std::optional<FoundCard> AlignedCardFinder::card()
{
    endRun();
    if (m_card && m_several)
        m_card->doubt(FoundCard::Doubt::SeveralCards);
    return std::move(m_card);
}

// The last-resort rule: the first nine lines holding a bar, as the card text rules cut them, but
// with bars counted on characters, so that a code page 932 page without a card ("ポイント", whose
// "ポ" ends in the byte of a bar) holds none. Doubtful unless they are nine card-shaped lines.
FoundCard fallbackCard(std::string_view text, bool utf8)
{
    std::vector<std::string_view> lines;
    bool shaped = true;
    forEachLine(text, [&](std::string_view line) {
        if (lines.size() == std::size_t(Card::Size) || !holdsBar(line, !utf8))
            return;
        lines.push_back(line);
        shaped = shaped && cardShapedFields(line, !utf8).has_value();
    });
    FoundCard found;
    if (lines.empty())
        return found;
    found.text = cardTextOfLines(lines);
    found.shape = FoundCard::Shape::Fallback;
    if (lines.size() != std::size_t(Card::Size) || !shaped)
        found.doubt(FoundCard::Doubt::NotNineByNine);
    return found;
}

} // namespace

FoundCard findCardInText(QByteArrayView bytes)
{
    const std::string_view text(bytes.data(), std::size_t(bytes.size()));
    // The text is UTF-8 when it all reads as UTF-8 and needs it: a code page 932 text with
    // Japanese in it hardly ever does.
    const bool utf8 =
        ByteScan::holdsNonAscii(text.data(), text.data() + text.size()) && bytes.isValidUtf8();
    const auto withDoubts = [](FoundCard found, FoundCard::Doubts doubts) {
        for (const auto why : {FoundCard::Doubt::NotNineByNine, FoundCard::Doubt::SeveralCards})
            if (doubts & why)
                found.doubt(why);
        return found;
    };
    // One pass over the lines feeds every search: for nine rows of nine cells in bars, at tabs
    // and at blanks, in that order of preference, and for a card of another shape in each form,
    // which is taken only when no 9 x 9 card is found in any form. A search that can no longer
    // change the outcome is fed no more.
    struct FormSearch {
        ShapedSplit split;
        NineRowFinder nine;
        ShapedCardFinder shaped;
    };
    std::array<FormSearch, 3> searches{
        FormSearch{shapedBarFields, {}, ShapedCardFinder(utf8, shapedBarFields, Form::Bars)},
        FormSearch{shapedTabCells, {}, ShapedCardFinder(utf8, shapedTabCells, Form::Tabs)},
        FormSearch{shapedBlankCells, {}, ShapedCardFinder(utf8, shapedBlankCells, Form::Blanks)}};
    AlignedCardFinder aligned(utf8);
    bool nineFound = false; // in any form: then only the forms preferred to it are searched
    forEachLine(text, [&](std::string_view line) {
        if (trimmed(line).empty())
            return; // blank lines between rows keep the runs going
        for (FormSearch &search : searches) {
            if (!search.nine.done()) {
                const std::optional<ShapedCells> rowCells = search.split(line, !utf8);
                search.nine.take(line, rowCells);
                if (!nineFound)
                    search.shaped.take(line, rowCells);
            }
            if (search.nine.found()) {
                nineFound = true;
                return; // nothing of a form after it can be taken
            }
        }
        if (!nineFound)
            aligned.take(line);
    });
    const std::array<FoundCard::Shape, 3> shapeOfForm{
        FoundCard::Shape::Block, FoundCard::Shape::Table, FoundCard::Shape::Table};
    const std::array<Split, 3> nineSplit{cardShapedFields, tabCells, blankCells};
    for (std::size_t form = 0; form < searches.size(); ++form) {
        const Rows rows = searches[form].nine.rows();
        if (!rows.lines.empty())
            return withDoubts(cardOfRows(rows.lines, utf8, nineSplit[form], shapeOfForm[form]),
                              rows.doubts);
    }
    for (const std::size_t form : {0, 1}) // bars, tabs
        if (std::optional<FoundCard> card = searches[form].shaped.card())
            return std::move(*card);
    // Rows lined up with blanks that keep their blank cells come before the cut at runs of
    // blanks, which would close those cells up.
    if (std::optional<FoundCard> card = aligned.card())
        return std::move(*card);
    if (std::optional<FoundCard> card = searches[2].shaped.card())
        return std::move(*card);
    return fallbackCard(text, utf8);
}

bool holdsCard(QByteArrayView text)
{
    return findCardInText(text).found();
}

bool holdsCardForEntry(QByteArrayView text)
{
    return holdsCardForEntry(findCardInText(text));
}

bool holdsCardForEntry(const FoundCard &found)
{
    return found.shape == FoundCard::Shape::Block ||
           (found.shape == FoundCard::Shape::Table && found.text.card.shape().isFull());
}

QString doubtQuestion(const FoundCard &found)
{
    QString question;
    if (found.doubts & FoundCard::Doubt::NotNineByNine)
        question += QStringLiteral("カードの形が 9 行 9 列ではありません。");
    else if (found.doubts & FoundCard::Doubt::OtherShape)
        question += QStringLiteral("カードの形が %1 行 %2 列です。")
                        .arg(found.text.card.shape().rows)
                        .arg(found.text.card.shape().columns);
    if (found.doubts & FoundCard::Doubt::SeveralCards)
        question += QStringLiteral("カードが 2 枚以上あります。");
    return question + (found.doubts & FoundCard::Doubt::SeveralCards
                           ? QStringLiteral("最初のカードを読み込みますか？")
                           : QStringLiteral("読み込みますか？"));
}

namespace
{

// Whether the head of an INI file holds the card file's [RowData] section.
bool holdsRowDataSection(QByteArrayView head)
{
    bool found = false;
    forEachLine(
        std::string_view(head.data(), std::size_t(head.size())), [&](std::string_view line) {
            line = trimmed(line);
            found = found ||
                    (line.size() == 9 &&
                     QByteArrayView(line.data(), 9).compare("[RowData]", Qt::CaseInsensitive) == 0);
        });
    return found;
}

// The first MaxSearchedBytes bytes of the file at path; nothing when the user cancelled.
std::optional<QByteArray> readHead(const QString &path, ProgressReport *progress)
{
    RegularFile file(path);
    if (file.status() == RegularFile::Status::NotRegular)
        throw AppError(QStringLiteral("通常のファイルではないため読み込めません"));
    if (file.status() != RegularFile::Status::Open)
        throw AppError(openErrorMessage(file.error(), path));
    // A page of any size is searched in memory: only its first bytes, so that memory stays
    // bounded whatever the file holds.
    const qint64 size = std::min(file.size(), MaxSearchedBytes);
    QByteArray text(size, Qt::Uninitialized);
    constexpr qint64 BlockSize = 1024 * 1024;
    while (file.position() < size) {
        const qint64 got =
            file.read(text.data() + file.position(), std::min(BlockSize, size - file.position()));
        if (got < 0)
            throw AppError(fileErrorMessage(file.error()));
        if (got == 0)
            break;
        if (progress && !progress->advance(file.position(), size))
            return std::nullopt;
    }
    // A file cut short while it was read ends where its bytes ended.
    text.truncate(file.position());
    return text;
}

} // namespace

std::optional<FileCard> readCardSource(const QString &path, ProgressReport *progress)
{
    const QFileInfo info(path);
    if (info.fileName().compare(QLatin1String(CardFileReadName), Qt::CaseInsensitive) == 0)
        return FileCard{true, {}};
    const std::optional<QByteArray> text = readHead(path, progress);
    if (!text)
        return std::nullopt;
    // A card file is small; its head is enough to find the section.
    if (info.fileName().endsWith(QLatin1String(".ini"), Qt::CaseInsensitive) &&
        holdsRowDataSection(
            QByteArrayView(*text).first(std::min<qsizetype>(text->size(), 1024 * 1024))))
        return FileCard{true, {}};
    return FileCard{false, findCardInText(*text)};
}

std::optional<FoundCard> findCardInFile(const QString &path, ProgressReport *progress)
{
    const std::optional<QByteArray> text = readHead(path, progress);
    if (!text)
        return std::nullopt;
    return findCardInText(*text);
}

bool isCardFile(const QString &path)
{
    try {
        const std::optional<FileCard> source = readCardSource(path);
        return source && source->isCardFile;
    } catch (const AppError &) {
        return false;
    }
}
