/*
 * Tests how lines, the number check and the patterns follow a card's own rows, columns and blank
 * cells. The tests build a card, in places play entries on it with runCheck, and compare what
 * evaluateLines, evaluateCard or patternOnCard then say of it. runCheck marks the card it is
 * given, so the marks of successive checks on one card add up. Shapes are written rows first,
 * while cells are written column first, which matters in every braced pair below.
 */
#include "card/card.h"
#include "cardshapes.h"
#include "check/drawcheck.h"
#include "check/lines.h"
#include "check/pattern.h"

#include <QtTest>

Q_DECLARE_METATYPE(Card)
Q_DECLARE_METATYPE(CellMask)

// Lines, the check and the patterns on cards that are not 9 x 9.
class TestCardShapes : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls the slot with the _data suffix first and then runs its partner once for each row
    // of the table, so the two names must stay paired.
    void linesComeFromTheShape_data();
    void linesComeFromTheShape();
    void aNinetyBallRowIsCompleteWithItsFiveNumbers();
    void blanksAndCellsOutsideTheShapeAreNeverHit();
    void aLineOfBlanksIsNoLine();
    void anEmptyCardOfAShapeHasAllItsCells();
    void patternsOnShapes_data();
    void patternsOnShapes();
    void aPatternThatDoesNotApplyCountsOneLine();
    void twoLinesOnANinetyBallCardAreSaidAsRows();
    void previewCellsOnAShape();
};

namespace
{

// A card of shape whose every cell holds a number.
Card fullCard(CardShape shape)
{
    Card card;
    card.setShape(shape);
    // Column 2, row 3 holds 10 * 2 + 3 + 1 = 24. With at most ten rows no number occurs twice on
    // the card.
    for (int column = 0; column < shape.columns; ++column)
        for (int row = 0; row < shape.rows; ++row)
            card.setLoadedCell(column, row, std::to_string(10 * column + row + 1));
    return card;
}

CellMask cells(std::initializer_list<std::pair<int, int>> list)
{
    CellMask mask;
    // Card::index takes no shape, so a cell has the same bit on a 3 x 3 card as on a 9 x 9 one.
    // Masks can be written without naming the shape.
    for (const auto &[column, row] : list)
        mask.set(std::size_t(Card::index(column, row)));
    return mask;
}

} // namespace

void TestCardShapes::linesComeFromTheShape_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("missing"); // on the card with nothing marked
    // A square of side n has n rows, n columns and two diagonals, 2n + 2 lines: 20 for side 9, 12
    // for side 5. With nothing marked, the nearest line still lacks all its n cells.
    QTest::newRow("9 x 9") << 9 << 9 << 20 << 9;
    QTest::newRow("5 x 5: rows, columns, diagonals") << 5 << 5 << 12 << 5;
    QTest::newRow("3 x 3") << 3 << 3 << 8 << 3;
    QTest::newRow("4 x 4") << 4 << 4 << 10 << 4;
    // Off the square, the lines are as many as the rows and missing is the length of one row: 3 x
    // 9 gives 3 lines of 9 cells.
    QTest::newRow("3 x 9: rows alone") << 3 << 9 << 3 << 9;
    QTest::newRow("5 rows of 4: rows alone") << 5 << 4 << 5 << 4;
}

void TestCardShapes::linesComeFromTheShape()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, lines);
    QFETCH(int, missing);
    const Card card = fullCard({rows, columns});
    // fullCard leaves no blanks, so no line drops out and both counts must agree.
    QCOMPARE(int(linesOf(card.shape()).size()), lines);
    QCOMPARE(int(linesOfCard(card).lines.size()), lines);
    const LineEvaluation evaluation = evaluateLines(card);
    QCOMPARE(evaluation.missing, missing);
    QCOMPARE(int(evaluation.bestLines.size()), lines);
    // Every line of the shape, each cell of it on the card.
    for (const CardLine &line : linesOf(card.shape()))
        for (const auto &[column, row] : cellsOf(line, card.shape()))
            QVERIFY(card.shape().contains(column, row));
}

void TestCardShapes::aNinetyBallRowIsCompleteWithItsFiveNumbers()
{
    Card card = ninetyBallCard();
    // Row 0 holds 1, 21, 45, 52 and 83 in its nine cells. With four of them hit one is left, since
    // the blanks do not count towards the row.
    CheckOutcome outcome = runCheck(card, "1,21,45,52");
    QCOMPARE(outcome.hits.size(), std::size_t(4));
    QVERIFY(!outcome.lines.isComplete());
    QCOMPARE(outcome.lines.missing, 1);
    QCOMPARE(outcome.lines.bestLines, (std::vector<CardLine>{{CardLine::Kind::Row, 0}}));
    QCOMPARE(evaluateCard(oneLinePattern(), card).missing(), 1);
    QCOMPARE(stillNeededMessage(outcome.lines.missing), QStringLiteral("最低あと 1 必要です。"));
    // The row's outline is said and drawn once it needs two hits or fewer.
    QCOMPARE(outcome.lines.bestLines.size(), std::size_t(1));
    QCOMPARE(outlinedLinesText(outcome.lines), QStringLiteral("最も近い列: 1 行目"));

    // The card still carries the four marks of the first check, so 83 alone fills the row. A
    // complete row has a bestCount of 5 here, not 9.
    outcome = runCheck(card, "83");
    QVERIFY(outcome.lines.isComplete());
    QCOMPARE(outcome.lines.bestCount, 5);
    QVERIFY(evaluateCard(oneLinePattern(), card).isComplete());
    QVERIFY(isPatternComplete(oneLinePattern(), card));
}

void TestCardShapes::blanksAndCellsOutsideTheShapeAreNeverHit()
{
    // An empty field hits the empty cells of a 9 x 9 card; on other shapes, nothing.
    Card card = ninetyBallCard();
    const Card before = card;
    CheckOutcome outcome = runCheck(card, ",, ,");
    QVERIFY(outcome.hits.empty());
    QVERIFY(!outcome.cardChanged);
    QCOMPARE(card, before);

    // A cell outside the shape that holds a number (a card that was cut down) is no cell of it.
    Card cut = seventyFiveBallCard();
    cut.setLoadedCell(7, 7, "  99");
    cut.setLoadedCell(0, 6, "");
    // The entry has two fields, "99" and an empty one, so each of the two cells set outside the 5
    // x 5 shape would have a match if the shape were ignored.
    outcome = runCheck(cut, "99,");
    QVERIFY(outcome.hits.empty());
    QCOMPARE(cut.cell(7, 7), std::string("  99"));

    // A blank is not a cell a hand mark can take either.
    QVERIFY(!numberedCells(ninetyBallCard()).test(std::size_t(Card::index(1, 0))));
    QVERIFY(numberedCells(ninetyBallCard()).test(std::size_t(Card::index(0, 0))));
}

void TestCardShapes::aLineOfBlanksIsNoLine()
{
    // A 4 x 4 party card whose last column is all holes: three columns, four rows, two diagonals
    // of three numbered cells each.
    Card card = shapedCard({4, 4}, {
                                       "|   1|   2|   3|    |",
                                       "|   4|   5|   6|    |",
                                       "|   7|   8|   9|    |",
                                       "|  10|  11|  12|    |",
                                   });
    const CardLines lines = linesOfCard(card);
    QCOMPARE(lines.lines.size(), std::size_t(9));
    QVERIFY(std::ranges::find(lines.lines, CardLine{CardLine::Kind::Column, 3}) ==
            lines.lines.end());
    // The last entry is the rising diagonal. Its cell (3, 0) is a hole, so (0, 3), (1, 2) and (2,
    // 1) remain, which hold the 10, 8 and 6 entered below.
    QCOMPARE(lines.cells.back(), cells({{0, 3}, {1, 2}, {2, 1}}));
    const CheckOutcome outcome = runCheck(card, "10,8,6");
    QVERIFY(outcome.lines.isComplete());
    QCOMPARE(outcome.lines.bestLines, (std::vector<CardLine>{{CardLine::Kind::Diagonal, 1}}));
}

void TestCardShapes::anEmptyCardOfAShapeHasAllItsCells()
{
    // Nothing loaded: the card is as an empty 9 x 9 card is, all the cells of its shape.
    Card card;
    card.setShape({5, 5});
    // Elsewhere blanks are no numbered cells, but on a card with nothing loaded that rule would
    // leave no cell at all. Here all 25 count, a line needs 5 and 全部 needs 25.
    QCOMPARE(numberedCells(card).count(), std::size_t(25));
    QCOMPARE(evaluateLines(card).missing, 5);
    QCOMPARE(evaluateCard(*findBuiltInPattern(QStringLiteral("全部")), card).missing(), 25);
}

void TestCardShapes::patternsOnShapes_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<Card>("card");
    QTest::addColumn<bool>("applies");
    // ways is the number of cell masks that can serve the pattern, needed how many of them must be
    // full. 3 列 takes any 3 of the 8 lines of a 3 x 3 card, but all 3 rows of a 90-ball card.
    QTest::addColumn<int>("ways");
    QTest::addColumn<int>("needed");
    QTest::addColumn<CellMask>("firstWay");

    const Card ninety = ninetyBallCard();
    const Card seventyFive = seventyFiveBallCard();
    QTest::newRow("1 列, 90-ball: its rows")
        << "1 列" << ninety << true << 3 << 1 << cells({{0, 0}, {2, 0}, {4, 0}, {5, 0}, {8, 0}});
    QTest::newRow("3 列, 90-ball: the full house by rows")
        << "3 列" << ninety << true << 3 << 3 << cells({{0, 0}, {2, 0}, {4, 0}, {5, 0}, {8, 0}});
    QTest::newRow("3 列, 3 x 3: of 8 lines")
        << "3 列" << fullCard({3, 3}) << true << 8 << 3 << cells({{0, 0}, {0, 1}, {0, 2}});
    // The top row has numbers in both corners. In the bottom row the outermost numbers stand in
    // columns 1 and 7, so the pattern moves inwards there.
    QTest::newRow("四隅, 90-ball: numbered cells nearest the corners")
        << "四隅" << ninety << true << 1 << 1 << cells({{0, 0}, {8, 0}, {1, 2}, {7, 2}});
    QTest::newRow("四隅, 5 x 5") << "四隅" << seventyFive << true << 1 << 1
                                 << cells({{0, 0}, {4, 0}, {0, 4}, {4, 4}});
    // Two diagonals of five cells share the centre, which makes 5 + 5 - 1 = 9 cells.
    QTest::newRow("X, 5 x 5 with the free centre")
        << "X" << seventyFive << true << 1 << 1
        << cells({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 4}, {1, 3}, {3, 1}, {4, 0}});
    // Where a pattern does not apply, the zeros and the empty mask only fill the columns: the test
    // returns before it compares them.
    QTest::newRow("X, 4 x 4: no middle")
        << "X" << fullCard({4, 4}) << false << 0 << 0 << CellMask();
    QTest::newRow("X, 90-ball: not square") << "X" << ninety << false << 0 << 0 << CellMask();
    QTest::newRow("十字, 3 x 3") << "十字" << fullCard({3, 3}) << true << 1 << 1
                                 << cells({{1, 0}, {1, 1}, {1, 2}, {0, 1}, {2, 1}});
    QTest::newRow("十字, 5 rows of 3")
        << "十字" << fullCard({5, 3}) << false << 0 << 0 << CellMask();
    QTest::newRow("外周, 4 x 4") << "外周" << fullCard({4, 4}) << true << 1 << 1
                                 << (cells({{0, 0},
                                            {1, 0},
                                            {2, 0},
                                            {3, 0},
                                            {0, 3},
                                            {1, 3},
                                            {2, 3},
                                            {3, 3},
                                            {0, 1},
                                            {0, 2},
                                            {3, 1},
                                            {3, 2}}));
    QTest::newRow("全部, 90-ball: the fifteen numbers")
        << "全部" << ninety << true << 1 << 1 << numberedCells(ninety);
}

void TestCardShapes::patternsOnShapes()
{
    QFETCH(QString, pattern);
    QFETCH(Card, card);
    QFETCH(bool, applies);
    QFETCH(int, ways);
    QFETCH(int, needed);
    QFETCH(CellMask, firstWay);
    const Pattern *builtIn = findBuiltInPattern(pattern);
    QVERIFY(builtIn);
    const std::optional<Pattern> played = patternOnCard(*builtIn, card);
    QCOMPARE(played.has_value(), applies);
    QCOMPARE(evaluateCard(*builtIn, card).patternApplies, applies);
    if (!played)
        return;
    QCOMPARE(int(played->ways.size()), ways);
    QCOMPARE(played->needed, needed);
    QCOMPARE(played->ways.front(), firstWay);
    // Blanks are never hit, so a way that asked for one could not be filled. Each way must lie
    // within the numbered cells.
    for (const CellMask &way : played->ways)
        QCOMPARE(way & ~numberedCells(card), CellMask());
}

void TestCardShapes::aPatternThatDoesNotApplyCountsOneLine()
{
    Card card = ninetyBallCard();
    // These are four of the five numbers of row 1. X does not fit this card, so the progress
    // counts one line instead: one number is missing, and 79 completes it.
    runCheck(card, "7,13,36,55");
    const Pattern &cross = *findBuiltInPattern(QStringLiteral("X"));
    const CardProgress progress = evaluateCard(cross, card);
    QVERIFY(!progress.patternApplies);
    QCOMPARE(progress.missing(), 1);
    runCheck(card, "79");
    QVERIFY(isPatternComplete(cross, card));

    // An own shape is played on cards of the shape it was drawn for alone.
    const Pattern own = shapePattern(QStringLiteral("角"), cells({{0, 0}, {4, 4}}), {5, 5});
    QVERIFY(patternOnCard(own, seventyFiveBallCard()));
    QVERIFY(!patternOnCard(own, ninetyBallCard()));
    QVERIFY(!evaluateCard(own, fullCard({9, 9})).patternApplies);
    // Without a shape argument the pattern belongs to 9 x 9. Its cells are those of own, so the
    // shape alone makes the difference.
    const Pattern ownForNineByNine = shapePattern(QStringLiteral("角"), cells({{0, 0}, {4, 4}}));
    QVERIFY(!patternOnCard(ownForNineByNine, seventyFiveBallCard()));
    QVERIFY(patternOnCard(ownForNineByNine, fullCard({9, 9})));
}

void TestCardShapes::twoLinesOnANinetyBallCardAreSaidAsRows()
{
    Card card = ninetyBallCard();
    runCheck(card, "1,21,45,52,83,7,13,36,55");
    // Row 0 is complete and row 1 has four of its five numbers, so two lines lack one hit. The
    // text counts rows from 1.
    const CardProgress progress = evaluateCard(*findBuiltInPattern(QStringLiteral("2 列")), card);
    QCOMPARE(progress.missing(), 1);
    QCOMPARE(progress.outlinedText, QStringLiteral("最も近い列: 1 行目、2 行目"));
    QCOMPARE(progress.outlined.size(), std::size_t(2));
}

void TestCardShapes::previewCellsOnAShape()
{
    QCOMPARE(patternCellsOnShape(*findBuiltInPattern(QStringLiteral("四隅")), {5, 5}),
             std::optional<CellMask>(cells({{0, 0}, {4, 0}, {0, 4}, {4, 4}})));
    // Only a shape is given here, not a card, so there are no blanks to leave out: one row is nine
    // cells, not the five of a 90-ball card.
    QCOMPARE(patternCellsOnShape(oneLinePattern(), {3, 9})->count(), std::size_t(9));
    QVERIFY(!patternCellsOnShape(*findBuiltInPattern(QStringLiteral("X")), {4, 4}));
    // 9 x 9 shows what it showed.
    QCOMPARE(patternCellsOnShape(oneLinePattern(), {}),
             std::optional<CellMask>(evaluatePattern(oneLinePattern(), CellMask()).bestCells));
}

// The tests need no application object, and this main function creates none. The moc file is
// included below because a class with Q_OBJECT is defined in a source file.
QTEST_APPLESS_MAIN(TestCardShapes)
#include "tst_cardshapes.moc"
