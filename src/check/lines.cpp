#include "check/lines.h"

#include "card/card.h"

#include <array>
#include <QStringList>

namespace
{

// The marked cells of the line through (column, row) in steps of (columnStep, rowStep).
int countMarked(const Card &card, int column, int row, int columnStep, int rowStep)
{
    int count = 0;
    for (int k = 0; k < Card::Size; ++k)
        count += isMarked(card.cell(column + k * columnStep, row + k * rowStep)) ? 1 : 0;
    return count;
}

int countMarked(const Card &card, const CardLine &line)
{
    switch (line.kind) {
    case CardLine::Kind::Column:
        return countMarked(card, line.index, 0, 0, 1);
    case CardLine::Kind::Row:
        return countMarked(card, 0, line.index, 1, 0);
    case CardLine::Kind::Diagonal:
        break;
    }
    return line.index == 0 ? countMarked(card, 0, 0, 1, 1)
                           : countMarked(card, 0, Card::Size - 1, 1, -1);
}

} // namespace

const std::array<CardLine, LineCount> &allLines()
{
    static constexpr std::array<CardLine, LineCount> Lines = [] {
        std::array<CardLine, LineCount> lines{};
        for (int i = 0; i < Card::Size; ++i) {
            lines[std::size_t(i)] = {CardLine::Kind::Column, i};
            lines[std::size_t(Card::Size + i)] = {CardLine::Kind::Row, i};
        }
        lines[2 * Card::Size] = {CardLine::Kind::Diagonal, 0};
        lines[2 * Card::Size + 1] = {CardLine::Kind::Diagonal, 1};
        return lines;
    }();
    return Lines;
}

bool LineEvaluation::isComplete() const
{
    return bestCount == Card::Size;
}

LineEvaluation evaluateLines(const Card &card)
{
    LineEvaluation evaluation;
    for (const CardLine &line : allLines()) {
        const int count = countMarked(card, line);
        if (count > evaluation.bestCount) {
            evaluation.bestCount = count;
            evaluation.bestLines.clear();
        }
        if (count == evaluation.bestCount)
            evaluation.bestLines.push_back(line);
    }
    return evaluation;
}

CellGroup cellsOf(const CardLine &line)
{
    CellGroup cells;
    for (int k = 0; k < Card::Size; ++k) {
        switch (line.kind) {
        case CardLine::Kind::Column:
            cells.emplace_back(line.index, k);
            break;
        case CardLine::Kind::Row:
            cells.emplace_back(k, line.index);
            break;
        case CardLine::Kind::Diagonal:
            cells.emplace_back(k, line.index == 0 ? k : Card::Size - 1 - k);
            break;
        }
    }
    return cells;
}

namespace
{

// Outlined from this many marked cells: a line that needs two hits or fewer.
constexpr int OutlinedFrom = Card::Size - 2;

QString lineName(const CardLine &line)
{
    switch (line.kind) {
    case CardLine::Kind::Column:
        return QStringLiteral("%1 列目").arg(line.index + 1);
    case CardLine::Kind::Row:
        return QStringLiteral("%1 行目").arg(line.index + 1);
    case CardLine::Kind::Diagonal:
        break;
    }
    return line.index == 0 ? QStringLiteral("左上から右下への斜め")
                           : QStringLiteral("左下から右上への斜め");
}

} // namespace

std::vector<CellGroup> outlinedGroups(const LineEvaluation &lines)
{
    std::vector<CellGroup> groups;
    if (lines.bestCount < OutlinedFrom)
        return groups;
    for (const CardLine &line : lines.bestLines)
        groups.push_back(cellsOf(line));
    return groups;
}

QString outlinedLinesText(const LineEvaluation &lines)
{
    if (lines.bestCount < OutlinedFrom || lines.bestLines.empty())
        return {};
    QStringList names;
    for (const CardLine &line : lines.bestLines)
        names << lineName(line);
    return (lines.isComplete() ? QStringLiteral("そろった列: ") : QStringLiteral("最も近い列: ")) +
           names.join(QStringLiteral("、"));
}

int bestLineCount(const Card &card)
{
    int best = 0;
    for (const CardLine &line : allLines())
        best = std::max(best, countMarked(card, line));
    return best;
}

QString stillNeededMessage(int missing)
{
    return QStringLiteral("最低あと %1 必要です。").arg(missing);
}
