#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

// A whole file's bytes, or nothing when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A card file holding a card: cell (1, 0) is 15, cell (2, 0) is marked, the centre is the free
// square.
inline const QByteArray ExampleCardFile = "[RowData]\r\n"
                                          "0=|   3|  15| ** |  31|  47|  52|  68|  74|  89|\r\n"
                                          "1=|   7|  12|  24|  36|  43|  55|  61|  79|  85|\r\n"
                                          "2=|   1|  18|  22|  33|  41|  57|  66|  72|  83|\r\n"
                                          "3=|   9|  11|  27|  38|  45|  59|  63|  77|  81|\r\n"
                                          "4=|   5|  14|  29|  34| ** |  51|  69|  73|  88|\r\n"
                                          "5=|   2|  19|  21|  39|  46|  53|  62|  78|  84|\r\n"
                                          "6=|   8|  13|  26|  32|  49|  58|  64|  71|  86|\r\n"
                                          "7=|   4|  16|  23|  37|  42|  56|  67|  75|  82|\r\n"
                                          "8=|   6|  17|  28|  35|  48|  54|  65|  76|  87|\r\n"
                                          "[RegStatus]\r\nregistered=1\r\n";
