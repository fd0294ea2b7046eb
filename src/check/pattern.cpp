#include "check/pattern.h"

#include "card/card.h"

#include <climits>
#include <cstdint>
#include <QtGlobal>

namespace
{

CellMask cellsWhere(bool (*inside)(int column, int row))
{
    CellMask cells;
    for (int column = 0; column < Card::Size; ++column)
        for (int row = 0; row < Card::Size; ++row)
            if (inside(column, row))
                cells.set(std::size_t(Card::index(column, row)));
    return cells;
}

constexpr int Last = Card::Size - 1;
constexpr int Middle = Card::Size / 2;

// The 20 lines' cells, in the order of allLines().
std::vector<CellMask> lineMasks()
{
    std::vector<CellMask> lines;
    for (const CardLine &line : allLines()) {
        CellMask cells;
        for (const auto &[column, row] : cellsOf(line))
            cells.set(std::size_t(Card::index(column, row)));
        lines.push_back(cells);
    }
    return lines;
}

std::vector<Pattern> makeBuiltInPatterns()
{
    const std::vector<CellMask> lines = lineMasks();
    const auto one = [](const char16_t *name, bool (*inside)(int, int)) {
        return Pattern{QString::fromUtf16(name), {cellsWhere(inside)}, 1};
    };
    return {
        {QStringLiteral("1 列"), lines, 1},
        {QStringLiteral("2 列"), lines, 2},
        {QStringLiteral("3 列"), lines, 3},
        one(u"四隅",
            [](int column, int row) {
                return (column == 0 || column == Last) && (row == 0 || row == Last);
            }),
        one(u"X", [](int column, int row) { return column == row || column + row == Last; }),
        one(u"外周",
            [](int column, int row) {
                return column == 0 || column == Last || row == 0 || row == Last;
            }),
        one(u"十字", [](int column, int row) { return column == Middle || row == Middle; }),
        one(u"全部", [](int, int) { return true; }),
    };
}

// Set bits of a word that holds few: one step a bit, where a popcount without the processor's
// instruction (the distribution's baseline) takes a dozen steps whatever the word.
int sparseCount(std::uint64_t word)
{
    int count = 0;
    for (; word != 0; word &= word - 1)
        ++count;
    return count;
}

// A cell mask as two machine words, for the search's inner loop.
struct Words {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    explicit Words(const CellMask &cells)
        : low((cells & CellMask(~std::uint64_t(0))).to_ullong()), high((cells >> 64).to_ullong())
    {
    }
    Words() = default;
    Words operator|(const Words &other) const
    {
        Words both;
        both.low = low | other.low;
        both.high = high | other.high;
        return both;
    }
    // The cells in both: the ways of a pattern share few.
    int sharedCount(const Words &other) const
    {
        return sparseCount(low & other.low) + sparseCount(high & other.high);
    }
};

// Every choice of `needed` ways in the pattern's order, each ended early once it can no longer
// need fewer than the best so far: a union only grows. At most C(20, 3) = 1140 choices.
class BestWaySearch
{
public:
    BestWaySearch(const Pattern &pattern, const CellMask &marked)
        : m_pattern(pattern), m_chosen(std::size_t(pattern.needed))
    {
        for (const CellMask &way : pattern.ways) {
            const CellMask missing = way & ~marked;
            m_missing.emplace_back(missing);
            m_counts.push_back(int(missing.count()));
        }
    }

    PatternProgress run()
    {
        visit(0, 0, Words(), 0);
        Q_ASSERT(m_best != INT_MAX); // a pattern has at least `needed` ways
        PatternProgress progress;
        progress.missing = m_best;
        progress.bestWays = m_bestChosen;
        for (const std::size_t way : m_bestChosen)
            progress.bestCells |= m_pattern.ways[way];
        return progress;
    }

private:
    // missing holds the missing cells of the ways chosen so far, count of them.
    void visit(std::size_t depth, std::size_t from, const Words &missing, int count)
    {
        if (depth == m_chosen.size()) {
            m_best = count;
            m_bestChosen = m_chosen;
            return;
        }
        const std::size_t left = m_chosen.size() - depth;
        for (std::size_t way = from; way + left <= m_missing.size() && m_best > 0; ++way) {
            const Words &more = m_missing[way];
            const int together = count + m_counts[way] - missing.sharedCount(more);
            if (together >= m_best)
                continue;
            m_chosen[depth] = way;
            visit(depth + 1, way + 1, missing | more, together);
        }
    }

    const Pattern &m_pattern;
    std::vector<Words> m_missing;
    std::vector<int> m_counts;
    std::vector<std::size_t> m_chosen;
    std::vector<std::size_t> m_bestChosen;
    int m_best = INT_MAX;
};

} // namespace

const std::vector<Pattern> &builtInPatterns()
{
    static const std::vector<Pattern> patterns = makeBuiltInPatterns();
    return patterns;
}

const Pattern &oneLinePattern()
{
    return builtInPatterns().front();
}

const Pattern *findBuiltInPattern(const QString &name)
{
    for (const Pattern &pattern : builtInPatterns())
        if (pattern.name == name)
            return &pattern;
    return nullptr;
}

Pattern shapePattern(const QString &name, const CellMask &cells, CardShape shape)
{
    return {name, {cells}, 1, shape};
}

namespace
{

enum BuiltIn { OneLine, TwoLines, ThreeLines, Corners, Cross, Border, Plus, Whole, NotBuiltIn };

BuiltIn builtInOf(const Pattern &pattern)
{
    const std::vector<Pattern> &builtIns = builtInPatterns();
    for (std::size_t i = 0; i < builtIns.size(); ++i)
        if (builtIns[i].name == pattern.name && builtIns[i].needed == pattern.needed &&
            pattern.shape.isFull())
            return BuiltIn(i);
    return NotBuiltIn;
}

// A pattern as a card of a shape other than 9 x 9 plays it, given the card's numbered cells and
// lines; nothing where it does not apply.
std::optional<Pattern> patternOnShape(const Pattern &pattern, CardShape shape,
                                      const CellMask &numbered, const CardLines &lines)
{
    const BuiltIn builtIn = builtInOf(pattern);
    if (builtIn == NotBuiltIn) {
        if (pattern.shape != shape || pattern.ways.size() != 1)
            return std::nullopt;
        return Pattern{pattern.name, {pattern.ways.front() & numbered}, 1, pattern.shape};
    }
    if (builtIn <= ThreeLines) {
        if (lines.cells.size() < std::size_t(pattern.needed))
            return std::nullopt;
        return Pattern{pattern.name, lines.cells, pattern.needed, CardShape()};
    }
    const int lastColumn = shape.columns - 1;
    const int lastRow = shape.rows - 1;
    const bool oddSquare = shape.rows == shape.columns && shape.rows % 2 == 1;
    const int middle = shape.rows / 2;
    CellMask cells;
    const auto add = [&](int column, int row) { cells.set(std::size_t(Card::index(column, row))); };
    switch (builtIn) {
    case Corners:
        // The numbered cells nearest each end of the top and the bottom row.
        for (const int row : {0, lastRow}) {
            int first = -1;
            int last = -1;
            for (int column = 0; column <= lastColumn; ++column)
                if (numbered.test(std::size_t(Card::index(column, row)))) {
                    first = first < 0 ? column : first;
                    last = column;
                }
            if (first < 0)
                return std::nullopt;
            add(first, row);
            add(last, row);
        }
        break;
    case Cross:
    case Plus:
        if (!oddSquare)
            return std::nullopt;
        for (int k = 0; k <= lastRow; ++k) {
            if (builtIn == Cross) {
                add(k, k);
                add(k, lastRow - k);
            } else {
                add(middle, k);
                add(k, middle);
            }
        }
        break;
    case Border:
        for (int column = 0; column <= lastColumn; ++column)
            for (int row = 0; row <= lastRow; ++row)
                if (column == 0 || column == lastColumn || row == 0 || row == lastRow)
                    add(column, row);
        break;
    default: // Whole
        cells = numbered;
        break;
    }
    cells &= numbered;
    if (cells.none())
        return std::nullopt;
    return Pattern{pattern.name, {cells}, 1, CardShape()};
}

// The pattern a card plays: the pattern itself, or its form on the card's shape, or the card's "1
// 列" where it does not apply.
struct PlayedPattern {
    const Pattern *pattern = nullptr; // the pattern played, in storage or the pattern in play
    bool applies = true;
    // Ways that are lines, and which: empty for other patterns.
    std::vector<CardLine> lines;
    std::optional<Pattern> storage;
};

PlayedPattern playedOn(const Pattern &pattern, const Card &card)
{
    PlayedPattern played;
    const CardShape shape = card.shape();
    const BuiltIn builtIn = builtInOf(pattern);
    if (shape.isFull()) {
        if (builtIn == NotBuiltIn && !pattern.shape.isFull()) {
            played.applies = false;
            played.pattern = &oneLinePattern();
        } else {
            played.pattern = &pattern;
        }
        if (!played.applies || builtIn <= ThreeLines)
            played.lines.assign(allLines().begin(), allLines().end());
        return played;
    }
    CardLines lines = linesOfCard(card);
    played.storage = patternOnShape(pattern, shape, numberedCells(card), lines);
    if (!played.storage) {
        played.applies = false;
        played.storage = Pattern{oneLinePattern().name, lines.cells, 1, CardShape()};
    }
    if (!played.applies || builtIn <= ThreeLines)
        played.lines = std::move(lines.lines);
    played.pattern = &*played.storage;
    return played;
}

} // namespace

std::optional<Pattern> patternOnCard(const Pattern &pattern, const Card &card)
{
    PlayedPattern played = playedOn(pattern, card);
    if (!played.applies)
        return std::nullopt;
    return *played.pattern;
}

std::optional<Pattern> patternOnShape(const Pattern &pattern, CardShape shape)
{
    Card card;
    card.setShape(shape);
    return patternOnCard(pattern, card);
}

std::optional<CellMask> patternCellsOnShape(const Pattern &pattern, CardShape shape)
{
    const std::optional<Pattern> played = patternOnShape(pattern, shape);
    if (!played)
        return std::nullopt;
    return evaluatePattern(*played, CellMask()).bestCells;
}

CellMask markedCells(const Card &card)
{
    CellMask marked;
    for (int i = 0; i < Card::CellCount; ++i)
        if (isMarked(card.cell(i)))
            marked.set(std::size_t(i));
    return marked;
}

bool isPatternComplete(const Pattern &pattern, const CellMask &marked)
{
    // Complete once `needed` ways are each wholly marked.
    int complete = 0;
    for (const CellMask &way : pattern.ways)
        complete += (way & ~marked).none() ? 1 : 0;
    return complete >= pattern.needed;
}

bool isPatternComplete(const Pattern &pattern, const Card &card)
{
    return isPatternComplete(*playedOn(pattern, card).pattern, markedCells(card));
}

PatternProgress evaluatePattern(const Pattern &pattern, const CellMask &marked)
{
    return BestWaySearch(pattern, marked).run();
}

PatternProgress evaluatePattern(const Pattern &pattern, const Card &card)
{
    return evaluatePattern(*playedOn(pattern, card).pattern, markedCells(card));
}

CardProgress evaluateCard(const Pattern &pattern, const Card &card)
{
    const PlayedPattern played = playedOn(pattern, card);
    CardProgress progress;
    progress.patternApplies = played.applies;
    progress.pattern = evaluatePattern(*played.pattern, markedCells(card));
    if (played.pattern->needed == 1 && !played.lines.empty()) {
        const LineEvaluation lines = evaluateLines(card);
        progress.outlined = outlinedGroups(lines);
        progress.outlinedText = outlinedLinesText(lines);
        return progress;
    }
    // Outlined from two missing cells on, as a line is.
    if (progress.pattern.missing > 2)
        return progress;
    // Ways that are the card's lines are said as lines are.
    if (!played.lines.empty()) {
        LineEvaluation lines;
        lines.missing = progress.pattern.missing;
        lines.bestCount = Card::Size - progress.pattern.missing;
        lines.shape = card.shape();
        for (const std::size_t way : progress.pattern.bestWays)
            lines.bestLines.push_back(played.lines[way]);
        progress.outlinedText = outlinedLinesText(lines);
    }
    for (const std::size_t way : progress.pattern.bestWays) {
        CellGroup cells;
        for (int i = 0; i < Card::CellCount; ++i)
            if (played.pattern->ways[way].test(std::size_t(i)))
                cells.emplace_back(i / Card::Size, i % Card::Size);
        progress.outlined.push_back(std::move(cells));
    }
    return progress;
}
