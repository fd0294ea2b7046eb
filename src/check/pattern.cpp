#include "check/pattern.h"

#include "card/card.h"

#include <climits>
#include <QtGlobal>

namespace
{

CellMask cellsWhere(bool (*inside)(int column, int row))
{
    CellMask cells;
    for (int column = 0; column < Card::Size; ++column)
        for (int row = 0; row < Card::Size; ++row)
            if (inside(column, row))
                cells.set(std::size_t(Card::entry(column, row)));
    return cells;
}

constexpr int Last = Card::Size - 1;
constexpr int Middle = Card::Size / 2;

// The 20 lines: the columns from the left, the rows from the top, the diagonal from the top left,
// then the one from the bottom left.
std::vector<CellMask> lineMasks()
{
    std::vector<CellMask> lines;
    for (int column = 0; column < Card::Size; ++column) {
        CellMask line;
        for (int row = 0; row < Card::Size; ++row)
            line.set(std::size_t(Card::entry(column, row)));
        lines.push_back(line);
    }
    for (int row = 0; row < Card::Size; ++row) {
        CellMask line;
        for (int column = 0; column < Card::Size; ++column)
            line.set(std::size_t(Card::entry(column, row)));
        lines.push_back(line);
    }
    lines.push_back(cellsWhere([](int column, int row) { return column == row; }));
    lines.push_back(cellsWhere([](int column, int row) { return column + row == Last; }));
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

// Every choice of `needed` ways in the pattern's order, each ended early once it can no longer
// need fewer than the best so far: a union only grows. At most C(20, 3) = 1140 choices.
class BestWaySearch
{
public:
    BestWaySearch(const Pattern &pattern, const CellMask &marked) : m_pattern(pattern)
    {
        for (const CellMask &way : pattern.ways)
            m_missing.push_back(way & ~marked);
        m_chosen.reserve(std::size_t(pattern.needed));
    }

    PatternProgress run()
    {
        visit(0, CellMask());
        Q_ASSERT(m_best != INT_MAX); // a pattern has at least `needed` ways
        PatternProgress progress;
        progress.missing = m_best;
        progress.bestWays = m_bestChosen;
        for (const std::size_t way : m_bestChosen)
            progress.bestCells |= m_pattern.ways[way];
        return progress;
    }

private:
    void visit(std::size_t from, const CellMask &missing)
    {
        if (int(m_chosen.size()) == m_pattern.needed) {
            m_best = int(missing.count());
            m_bestChosen = m_chosen;
            return;
        }
        const std::size_t left = std::size_t(m_pattern.needed) - m_chosen.size();
        for (std::size_t way = from; way + left <= m_missing.size() && m_best > 0; ++way) {
            const CellMask more = missing | m_missing[way];
            if (int(more.count()) >= m_best)
                continue;
            m_chosen.push_back(way);
            visit(way + 1, more);
            m_chosen.pop_back();
        }
    }

    const Pattern &m_pattern;
    std::vector<CellMask> m_missing;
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

Pattern shapePattern(const QString &name, const CellMask &cells)
{
    return {name, {cells}, 1};
}

CellMask markedCells(const Card &card)
{
    CellMask marked;
    for (int i = 0; i < Card::CellCount; ++i)
        if (isMarked(card.cell(i)))
            marked.set(std::size_t(i));
    return marked;
}

PatternProgress evaluatePattern(const Pattern &pattern, const CellMask &marked)
{
    return BestWaySearch(pattern, marked).run();
}

PatternProgress evaluatePattern(const Pattern &pattern, const Card &card)
{
    return evaluatePattern(pattern, markedCells(card));
}

CardProgress evaluateCard(const Pattern &pattern, const Card &card)
{
    CardProgress progress;
    progress.pattern = evaluatePattern(pattern, card);
    if (pattern == oneLinePattern()) {
        const LineEvaluation lines = evaluateLines(card);
        progress.outlined = outlinedGroups(lines);
        progress.outlinedText = outlinedLinesText(lines);
        return progress;
    }
    // Outlined from two missing cells on, as a line is.
    if (progress.pattern.missing > 2)
        return progress;
    for (const std::size_t way : progress.pattern.bestWays) {
        CellGroup cells;
        for (int i = 0; i < Card::CellCount; ++i)
            if (pattern.ways[way].test(std::size_t(i)))
                cells.emplace_back(i / Card::Size, i % Card::Size);
        progress.outlined.push_back(std::move(cells));
    }
    return progress;
}
