#include "cardtext/cardfinder.h"

#include "card/card.h"
#include "cardtext/alignedcardfinder.h"
#include "cardtext/bytescan.h"
#include "cardtext/cardtextencoding.h"
#include "cardtext/rowcells.h"
#include "cardtext/shapedcardfinder.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

using namespace CardSearch;

namespace
{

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
    CardCellLoader loader(found.text.card);
    for (int row = 0; row < Card::Size; ++row) {
        // The converted line splits as the line did: a character the code page lacks becomes
        // "?", never a bar, a tab or a blank.
        const std::optional<Cells> cells = split(lines[std::size_t(row)], true);
        for (int column = 0; column < Card::Size; ++column) {
            if (!cells)
                continue;
            const std::string_view field = (*cells)[std::size_t(column)];
            loader.load(column, row, field, cellOf(field, shape == FoundCard::Shape::Block));
        }
    }
    found.refusal = loader.refusal();
    return found;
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
