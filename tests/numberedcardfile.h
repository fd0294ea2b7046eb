#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>

// A card file for the window's tests, in the card file's form: cell (c, r) holds first + 10 c + r;
// the centre is the free square. Cells listed in marked hold the hit marker; with keptNumbers, a
// [Numbers] section keeps what the marked cells held.
inline QByteArray numberedCardFile(int first = 1, const QList<QPoint> &marked = {},
                                   bool keptNumbers = false)
{
    QByteArray rows, kept;
    for (int r = 0; r < 9; ++r) {
        QByteArray row = "|", keptRow = "|";
        for (int c = 0; c < 9; ++c) {
            const bool centre = c == 4 && r == 4;
            const QByteArray number = QByteArray::number(first + 10 * c + r).rightJustified(4);
            row += (centre || marked.contains(QPoint(c, r)) ? QByteArray(" ** ") : number) + '|';
            keptRow += (centre ? QByteArray(" ** ") : number) + '|';
        }
        rows += QByteArray::number(r) + '=' + row + "\r\n";
        kept += QByteArray::number(r) + '=' + keptRow + "\r\n";
    }
    QByteArray text = "[RowData]\r\n" + rows + "[RegStatus]\r\nregistered=1\r\n";
    if (keptNumbers)
        text += "[Numbers]\r\n" + kept;
    return text;
}

// Column 0 but for one row: with the card above, checking first + row completes the column.
inline QList<QPoint> column0Except(int row)
{
    QList<QPoint> cells;
    for (int r = 0; r < 9; ++r)
        if (r != row)
            cells << QPoint(0, r);
    return cells;
}
