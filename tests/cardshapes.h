#pragma once

#include "card/card.h"
#include "cardrows.h"

#include <string>
#include <vector>

// Cards of the shapes players are handed, written as rows in the card file's form.

inline Card shapedCard(CardShape shape, const std::vector<std::string> &rows)
{
    Card card = cardFromRows(rows);
    for (int i = 0; i < Card::CellCount; ++i)
        card.setLoadedCell(i, card.cell(i));
    card.setShape(shape);
    return card;
}

// The 90-ball card: three rows of five numbers and four blanks.
inline Card ninetyBallCard()
{
    return shapedCard({3, 9}, {
                                  "|   1|    |  21|    |  45|  52|    |    |  83|",
                                  "|   7|  13|    |  36|    |  55|    |  79|    |",
                                  "|    |  18|  27|    |  41|    |  66|  72|    |",
                              });
}

// The 75-ball card with its free centre.
inline Card seventyFiveBallCard()
{
    return shapedCard({5, 5}, {
                                  "|   3|  17|  33|  50|  64|",
                                  "|   9|  21|  40|  47|  70|",
                                  "|  12|  30| ** |  55|  61|",
                                  "|   1|  16|  38|  58|  73|",
                                  "|  14|  25|  44|  49|  68|",
                              });
}
