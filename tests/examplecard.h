#pragma once

#include "card/card.h"
#include "cardrows.h"

#include <QByteArray>
#include <string>
#include <vector>

// The cards the tests and the benchmarks share.

// The example card as the card file keeps it: cell (0, 0) is "   3", (1, 0) is "  15", (2, 0)
// holds a hit and the centre (4, 4) is the free square.
inline const std::vector<std::string> &exampleCardRows()
{
    static const std::vector<std::string> rows = {
        "|   3|  15| ** |  31|  47|  52|  68|  74|  89|",
        "|   7|  12|  24|  36|  43|  55|  61|  79|  85|",
        "|   1|  18|  22|  33|  41|  57|  66|  72|  83|",
        "|   9|  11|  27|  38|  45|  59|  63|  77|  81|",
        "|   5|  14|  29|  34| ** |  51|  69|  73|  88|",
        "|   2|  19|  21|  39|  46|  53|  62|  78|  84|",
        "|   8|  13|  26|  32|  49|  58|  64|  71|  86|",
        "|   4|  16|  23|  37|  42|  56|  67|  75|  82|",
        "|   6|  17|  28|  35|  48|  54|  65|  76|  87|",
    };
    return rows;
}

inline Card exampleCard()
{
    return cardFromRows(exampleCardRows());
}

// The example card as an import gives it: every cell's kept text is its text, the cell (2, 0)
// holds "  25" where exampleCard() has its hit, and the centre is the free square.
inline Card importedExampleCard()
{
    Card card;
    for (int row = 0; row < Card::Size; ++row)
        for (int column = 0; column < Card::Size; ++column)
            card.setLoadedCell(column, row,
                               std::string(cellField(exampleCardRows()[std::size_t(row)], column)));
    card.setLoadedCell(2, 0, "  25");
    return card;
}

// The [RowData] section of the first rowCount example rows, lines ending in CR LF.
inline QByteArray exampleRowSection(int rowCount = Card::Size)
{
    QByteArray text = "[RowData]\r\n";
    for (int row = 0; row < rowCount; ++row)
        text += QByteArray::number(row) + "=" +
                QByteArray::fromStdString(exampleCardRows()[std::size_t(row)]) + "\r\n";
    return text;
}

// A card file holding the example card, without a last-saved date.
inline QByteArray exampleCardFileText()
{
    return exampleRowSection() + "[RegStatus]\r\nregistered=1\r\n";
}

// The example card as a card text file: a title line, a blank line and the nine rows, the free
// square written "FREE".
inline QByteArray exampleCardTextFileText()
{
    QByteArray text = "Example card\r\n\r\n";
    for (const std::string &row : exampleCardRows())
        text += QByteArray::fromStdString(row) + "\r\n";
    return text.replace("|   5|  14|  29|  34| ** |", "|   5|  14|  29|  34|FREE|");
}

// Every cell holds its number in entry order from first on, padded to four bytes; the centre is
// the free square in place of its number.
inline Card numberedCard(int first = 1)
{
    Card card;
    for (int i = 0; i < Card::CellCount; ++i)
        card.setCell(i, paddedField(std::to_string(first + i)));
    card.setCell(4, 4, std::string(HitMarker));
    return card;
}
