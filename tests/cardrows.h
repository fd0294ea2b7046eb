#pragma once

#include "card/card.h"
#include "card/rowformat.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// Cards written as row texts in the card file's form, "|   3|  15| ** |…", and shown in that form
// again, so that tests compare whole cards in one assertion.

// Rows past the end of rows, and fields past the end of a row, stay empty.
inline Card cardFromRows(const std::vector<std::string> &rows)
{
    Card card;
    for (int row = 0; row < Card::Size && std::size_t(row) < rows.size(); ++row)
        for (int column = 0; column < Card::Size; ++column)
            card.setCell(column, row, std::string(cellField(rows[std::size_t(row)], column)));
    return card;
}

// Each row as "|" and every cell text unpadded, followed by "|".
inline QStringList rowsOf(const Card &card)
{
    QStringList rows;
    for (int row = 0; row < Card::Size; ++row) {
        QString text;
        for (int column = 0; column < Card::Size; ++column)
            text += "|" + QString::fromLatin1(card.cell(column, row).c_str());
        rows << text + "|";
    }
    return rows;
}
