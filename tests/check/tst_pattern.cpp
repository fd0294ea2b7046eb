/*
 * Checks how far a card is from completing a pattern, which is a set of ways, each a mask of
 * cells, of which a given number must be marked. Cards and expected results are drawn as rows of
 * text, turned into masks or cards by helpers, evaluated, and turned back into rows to compare.
 * The tests cover the count of marks missing, which way wins a tie, and what is outlined and said
 * for a card. Two of them use random cards: one compares the search with a plain trial of every
 * choice, the other compares a single line with the line evaluation.
 */
#include "card/card.h"
#include "check/drawcheck.h"
#include "check/pattern.h"

#include <algorithm>
#include <QtTest>
#include <random>

// Cards and shapes are drawn as nine rows of nine characters: '#' is a marked cell (or a cell of
// the shape), '.' an unmarked one.

Q_DECLARE_METATYPE(Pattern)

namespace
{

// Any character but '#' counts as unmarked, and cells that rows doesn't reach stay unset. Rows
// beyond the ninth, or longer than nine characters, would give an index that is not meant.
CellMask maskFrom(const QStringList &rows)
{
    CellMask cells;
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column)
            if (rows[row][column] == u'#')
                cells.set(std::size_t(Card::index(column, row)));
    return cells;
}

// The reverse of maskFrom. Masks are compared in this form so that a failed QCOMPARE shows the
// first row that differs, as it is drawn.
QStringList rowsFrom(const CellMask &cells)
{
    QStringList rows;
    for (int row = 0; row < Card::Size; ++row) {
        QString text;
        for (int column = 0; column < Card::Size; ++column)
            text += cells.test(std::size_t(Card::index(column, row))) ? u'#' : u'.';
        rows << text;
    }
    return rows;
}

// A card whose marked cells are the '#' of rows and whose other cells hold numbers.
Card cardFrom(const QStringList &rows)
{
    // Unmarked cells get the numbers 1 to 81 by their index, so no two hold the same text and none
    // is empty.
    const CellMask marked = maskFrom(rows);
    Card card;
    for (int i = 0; i < Card::CellCount; ++i)
        card.setCell(i,
                     marked.test(std::size_t(i)) ? std::string(HitMarker) : std::to_string(i + 1));
    return card;
}

// A misspelt name ends the whole run here, so callers can use the reference without a check.
const Pattern &builtIn(const char *name)
{
    const Pattern *pattern = findBuiltInPattern(QString::fromUtf8(name));
    if (!pattern)
        qFatal("no pattern %s", name);
    return *pattern;
}

const QStringList Empty(9, QStringLiteral("........."));
const QStringList Full(9, QStringLiteral("#########"));
// Column 4 and row 4, counted from zero, are the centre. It lies on the middle column, the middle
// row and both diagonals.
const QStringList FreeSquareOnly = {
    ".........", ".........", ".........", ".........", "....#....",
    ".........", ".........", ".........", ".........",
};
// The first eight cells of the top four rows.
const QStringList TopRows = {
    "########.", "########.", "########.", "########.", ".........",
    ".........", ".........", ".........", ".........",
};
// Column 2 and row 6 lack only the cell they share.
const QStringList CrossingLinesLackTheirSharedCell = {
    "..#......", "..#......", "..#......", "..#......", "..#......",
    "..#......", "##.######", "..#......", "..#......",
};
const QStringList CornersOnly = {
    "#.......#", ".........", ".........", ".........", ".........",
    ".........", ".........", ".........", "#.......#",
};
// The player's own shape: a small diamond round the centre.
const QStringList Diamond = {
    ".........", ".........", ".........", "....#....", "...#.#...",
    "....#....", ".........", ".........", ".........",
};

} // namespace

// Several tests take a Pattern from their table, which works through the meta type declared at the
// top.
class TestPattern : public QObject
{
    Q_OBJECT

private slots:
    void builtInPatternsAreOffered();
    void countsWhatCompletesThePattern_data();
    void countsWhatCompletesThePattern();
    void bestWayIsTheFirstOfThoseThatTie_data();
    void bestWayIsTheFirstOfThoseThatTie();
    void searchFindsWhatEveryChoiceGives_data();
    void searchFindsWhatEveryChoiceGives();
    void oneLineCountsAsTheBestLine();
    void cardProgressOutlinesAndSaysTheBestWay_data();
    void cardProgressOutlinesAndSaysTheBestWay();
    void stillNeededMessage();
};

void TestPattern::builtInPatternsAreOffered()
{
    QStringList names;
    for (const Pattern &pattern : builtInPatterns())
        names << pattern.name;
    // The order is checked along with the names.
    QCOMPARE(names, QStringList({"1 列", "2 列", "3 列", "四隅", "X", "外周", "十字", "全部"}));
    QCOMPARE(oneLinePattern().name, QStringLiteral("1 列"));
    // An unknown name gives a null pointer, not some default pattern.
    QCOMPARE(findBuiltInPattern(QStringLiteral("自分の形")), nullptr);
    // How many cells each shape of one way has: the ring is 32, the whole card 81.
    const auto size = [](const char *name) { return int(builtIn(name).ways.front().count()); };
    // Cells shared by two lines count once: X and the cross are two lines of nine that meet in the
    // centre, so 9 + 9 - 1 = 17. The ring is the card without its inner 7 by 7 cells, 81 - 49 =
    // 32.
    QCOMPARE(size("四隅"), 4);
    QCOMPARE(size("X"), 17);
    QCOMPARE(size("外周"), 32);
    QCOMPARE(size("十字"), 17);
    QCOMPARE(size("全部"), 81);
    // The single lines to choose from are nine columns, nine rows and two diagonals.
    QCOMPARE(int(builtIn("3 列").ways.size()), 20);
}

void TestPattern::countsWhatCompletesThePattern_data()
{
    QTest::addColumn<Pattern>("pattern");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<int>("missing");

    const Pattern diamond = shapePattern(QStringLiteral("ひし形"), maskFrom(Diamond));
    // Any two of the four corners: a table row of single cells, not lines.
    std::vector<CellMask> corners;
    // Columns and rows 0 and 8 give the four corners, each a way of a single cell.
    for (int column : {0, 8})
        for (int row : {0, 8}) {
            CellMask corner;
            corner.set(std::size_t(Card::index(column, row)));
            corners.push_back(corner);
        }
    // The 2 is how many of the four ways are needed, so any two corners complete it.
    const Pattern twoCorners{QStringLiteral("二隅"), corners, 2};

    // Each card lists the patterns tried on it with the marks they still lack. For the half-full
    // card, X has 7 of its 17 cells marked: one in the top row, where the last cell is free, and
    // two in each of the next three rows. That leaves 10. The ring has eight marks in the top row
    // and three more down the left side, so 32 - 11 = 21.
    const struct {
        const char *card;
        QStringList marks;
        std::vector<std::pair<Pattern, int>> counts;
    } cards[] = {
        {"empty",
         Empty,
         {{builtIn("1 列"), 9},
          // A column and a row share one cell.
          {builtIn("2 列"), 17},
          // A column, a row and a diagonal that meet in three different cells.
          {builtIn("3 列"), 24},
          {builtIn("四隅"), 4},
          {builtIn("X"), 17},
          {builtIn("外周"), 32},
          {builtIn("十字"), 17},
          {builtIn("全部"), 81},
          {diamond, 4},
          {twoCorners, 2}}},
        {"free square only",
         FreeSquareOnly,
         {{builtIn("1 列"), 8},
          {builtIn("2 列"), 16},
          {builtIn("3 列"), 23},
          {builtIn("四隅"), 4},
          {builtIn("X"), 16},
          {builtIn("外周"), 32},
          {builtIn("十字"), 16},
          {builtIn("全部"), 80},
          // The diamond's middle is not part of it.
          {diamond, 4}}},
        {"half full",
         TopRows,
         {{builtIn("1 列"), 1},
          {builtIn("2 列"), 2},
          {builtIn("3 列"), 3},
          {builtIn("四隅"), 3},
          {builtIn("X"), 10},
          {builtIn("外周"), 21},
          {builtIn("十字"), 13},
          {builtIn("全部"), 49},
          {diamond, 3},
          {twoCorners, 1}}},
        {"two lines lack their shared cell",
         CrossingLinesLackTheirSharedCell,
         {{builtIn("1 列"), 1},
          // The shared cell completes both lines: it counts once.
          {builtIn("2 列"), 1},
          {builtIn("十字"), 15}}},
        {"corners only",
         CornersOnly,
         {{builtIn("1 列"), 7},
          {builtIn("四隅"), 0},
          {builtIn("X"), 13},
          {builtIn("外周"), 28},
          {twoCorners, 0}}},
        {"complete",
         Full,
         {{builtIn("1 列"), 0},
          {builtIn("2 列"), 0},
          {builtIn("3 列"), 0},
          {builtIn("四隅"), 0},
          {builtIn("X"), 0},
          {builtIn("外周"), 0},
          {builtIn("十字"), 0},
          {builtIn("全部"), 0},
          {diamond, 0}}},
        {"diamond complete", Diamond, {{diamond, 0}, {builtIn("1 列"), 7}, {builtIn("十字"), 13}}},
    };
    // Each pair becomes a row of its own, so a failure names both the pattern and the card.
    for (const auto &card : cards)
        for (const auto &[pattern, missing] : card.counts)
            QTest::addRow("%s, %s", qPrintable(pattern.name), card.card)
                << pattern << card.marks << missing;
}

void TestPattern::countsWhatCompletesThePattern()
{
    QFETCH(Pattern, pattern);
    QFETCH(QStringList, marks);
    QFETCH(int, missing);

    const PatternProgress progress = evaluatePattern(pattern, cardFrom(marks));
    QCOMPARE(progress.missing, missing);
    QCOMPARE(progress.isComplete(), missing == 0);
    QCOMPARE(isPatternComplete(pattern, cardFrom(marks)), missing == 0);
    // The best way's cells lack exactly that many marks, and hold whole ways of the pattern.
    const CellMask marked = maskFrom(marks);
    QCOMPARE(int((progress.bestCells & ~marked).count()), missing);
    // A way is held when none of its cells lies outside bestCells. The check below asks for at
    // least the needed number, since the union of the chosen ways could also cover another way.
    const auto within = std::count_if(pattern.ways.begin(), pattern.ways.end(), [&](auto &way) {
        return (way & ~progress.bestCells).none();
    });
    QVERIFY(within >= pattern.needed);
}

// Several choices often lack equally many marks, and the first in the order of the ways has to
// win. Otherwise the outline on a card would depend on how the search happens to run.
void TestPattern::bestWayIsTheFirstOfThoseThatTie_data()
{
    QTest::addColumn<Pattern>("pattern");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QStringList>("best");

    // The top four rows lack one cell each, while the best columns lack five. Of the four rows the
    // first is taken.
    QTest::newRow("1 列: the first row of four that need one")
        << builtIn("1 列") << TopRows
        << QStringList{"#########", ".........", ".........", ".........", ".........",
                       ".........", ".........", ".........", "........."};
    QTest::newRow("1 列: a column comes before a row")
        << builtIn("1 列") << Empty
        << QStringList{"#........", "#........", "#........", "#........", "#........",
                       "#........", "#........", "#........", "#........"};
    // Two columns share no cell and need 18 marks, a column and a row only 17. So the first column
    // goes with the first row, not with the second column.
    QTest::newRow("2 列: the first column with the first row")
        << builtIn("2 列") << Empty
        << QStringList{"#########", "#........", "#........", "#........", "#........",
                       "#........", "#........", "#........", "#........"};
    // Column 2 and row 6 have eight marks each and lack the same cell, so one mark completes both.
    QTest::newRow("2 列: the two lines through the missing cell")
        << builtIn("2 列") << CrossingLinesLackTheirSharedCell
        << QStringList{"..#......", "..#......", "..#......", "..#......", "..#......",
                       "..#......", "#########", "..#......", "..#......"};
    // The first column and first row meet in the top left corner. The diagonal through that corner
    // would share just that cell with them and need 25 marks. The other diagonal crosses each line
    // in a different corner, which needs 27 - 3 = 24.
    QTest::newRow("3 列: column, row and the diagonal that meets them apart")
        << builtIn("3 列") << Empty
        << QStringList{"#########", "#......#.", "#.....#..", "#....#...", "#...#....",
                       "#..#.....", "#.#......", "##.......", "#........"};
    // With a single way there is nothing to choose, and the answer is the shape itself, even with
    // no mark on the card.
    QTest::newRow("四隅: its one way") << builtIn("四隅") << Empty << CornersOnly;
}

void TestPattern::bestWayIsTheFirstOfThoseThatTie()
{
    QFETCH(Pattern, pattern);
    QFETCH(QStringList, marks);
    QFETCH(QStringList, best);
    // This test passes a mask, while the counting test above passes a card, so both forms of the
    // call are used.
    const PatternProgress progress = evaluatePattern(pattern, maskFrom(marks));
    QCOMPARE(rowsFrom(progress.bestCells), best);
    // The ways named are the ones that make up those cells.
    QCOMPARE(int(progress.bestWays.size()), pattern.needed);
    CellMask ways;
    // bestWays holds positions in pattern.ways. Joined, those ways must give exactly bestCells, or
    // the two results would describe different choices.
    for (const std::size_t way : progress.bestWays)
        ways |= pattern.ways[way];
    QCOMPARE(rowsFrom(ways), best);
    // Ascending positions let a reader of the result name the lines in a steady order, such as
    // columns before rows.
    QVERIFY(std::is_sorted(progress.bestWays.begin(), progress.bestWays.end()));
}

void TestPattern::searchFindsWhatEveryChoiceGives_data()
{
    QTest::addColumn<Pattern>("pattern");
    QTest::addColumn<double>("density");
    // Ways that overlap widely, unlike lines: eight random shapes of about 30 cells, any 2 or 3.
    std::mt19937 random(3);
    std::bernoulli_distribution inShape(0.35);
    std::vector<CellMask> shapes(8);
    for (CellMask &shape : shapes)
        for (int i = 0; i < Card::CellCount; ++i)
            shape.set(std::size_t(i), inShape(random));
    const Pattern anyTwo{QStringLiteral("二つ"), shapes, 2};
    const Pattern anyThree{QStringLiteral("三つ"), shapes, 3};
    // Four patterns at three densities give twelve rows. Sparse cards leave many choices close
    // together, and dense ones bring many ties at a low count.
    for (const Pattern &pattern : {builtIn("2 列"), builtIn("3 列"), anyTwo, anyThree})
        for (const double density : {0.3, 0.6, 0.85})
            QTest::addRow("%s, %.0f%% marked", qPrintable(pattern.name), density * 100)
                << pattern << density;
}

// The search ends choices early; on random cards it still finds the count and the first best way
// that trying every pair or triple in order finds.
void TestPattern::searchFindsWhatEveryChoiceGives()
{
    QFETCH(Pattern, pattern);
    QFETCH(double, density);
    // The seed is fixed here too, so each row of the table starts its cards from the same point.
    std::mt19937 random(7);
    std::bernoulli_distribution marks(density);
    const auto &ways = pattern.ways;
    const std::size_t n = ways.size();
    for (int round = 0; round < 200; ++round) {
        CellMask marked;
        for (int i = 0; i < Card::CellCount; ++i)
            marked.set(std::size_t(i), marks(random));
        // Starting from the largest int means the first choice tried is always taken.
        int best = INT_MAX;
        CellMask bestCells;
        // Only a strictly smaller count replaces the best so far. Among equal counts the earliest
        // choice stays, which is the tie rule the search has to match.
        const auto consider = [&](CellMask cells) {
            const int missing = int((cells & ~marked).count());
            if (missing < best) {
                best = missing;
                bestCells = cells;
            }
        };
        // With a < b < c each choice comes up once, in ascending order of its ways. Twenty lines
        // make 190 pairs or 1140 triples, few enough to try in full for each of the 200 cards.
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = a + 1; b < n; ++b) {
                // Only 2 and 3 are handled, and any other value would be tried as triples. A row
                // with another number of ways needed calls for a further branch.
                if (pattern.needed == 2)
                    consider(ways[a] | ways[b]);
                else
                    for (std::size_t c = b + 1; c < n; ++c)
                        consider(ways[a] | ways[b] | ways[c]);
            }
        const PatternProgress progress = evaluatePattern(pattern, marked);
        // The cells are compared as well as the count, because a search that stops too early could
        // find the right number with a later choice.
        QCOMPARE(progress.missing, best);
        QCOMPARE(rowsFrom(progress.bestCells), rowsFrom(bestCells));
    }
}

// "1 列" says what the line evaluation says, on every card the check can leave.
void TestPattern::oneLineCountsAsTheBestLine()
{
    std::mt19937 random(11);
    std::bernoulli_distribution marks(0.5);
    for (int round = 0; round < 300; ++round) {
        Card card;
        // The unmarked cells all hold the same number, since only the marks matter for the count.
        for (int i = 0; i < Card::CellCount; ++i)
            card.setCell(i, marks(random) ? std::string(HitMarker) : std::string("  12"));
        // The two sides count opposite things: a best line with 6 marks lacks 9 - 6 = 3.
        QCOMPARE(evaluatePattern(oneLinePattern(), card).missing, Card::Size - bestLineCount(card));
    }
}

void TestPattern::cardProgressOutlinesAndSaysTheBestWay_data()
{
    QTest::addColumn<Pattern>("pattern");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<int>("groups");
    QTest::addColumn<QString>("said");

    // Outlines appear once at most one mark is missing. Each line of the choice is a group of its
    // own, and the text counts from one: column 2 and row 6 are said as 3 and 7.
    QTest::newRow("2 列, one to go: the two lines, said as lines")
        << builtIn("2 列") << CrossingLinesLackTheirSharedCell << 2
        << QStringLiteral("最も近い列: 3 列目、7 行目");
    // A single line is treated differently: all lines that are equally close are outlined, not
    // just the first. Here two lines lack one mark each.
    QTest::newRow("1 列, one to go: every line that close")
        << builtIn("1 列") << CrossingLinesLackTheirSharedCell << 2
        << QStringLiteral("最も近い列: 3 列目、7 行目");
    // Any third line adds several missing marks to the two nearly complete ones, so there is
    // neither a group nor a text.
    QTest::newRow("3 列, three to go: nothing yet")
        << builtIn("3 列") << CrossingLinesLackTheirSharedCell << 0 << QString();
    // A shape that is not made of lines is outlined as one group, and there are no line numbers to
    // say.
    QTest::newRow("四隅, complete: outlined, not said")
        << builtIn("四隅") << CornersOnly << 1 << QString();
    // On a full card every pair is complete, and the tie rule picks the first two columns. The
    // text starts with other words than for a card with one mark to go.
    QTest::newRow("2 列, complete")
        << builtIn("2 列") << Full << 2 << QStringLiteral("そろった列: 1 列目、2 列目");
}

void TestPattern::cardProgressOutlinesAndSaysTheBestWay()
{
    QFETCH(Pattern, pattern);
    QFETCH(QStringList, marks);
    QFETCH(int, groups);
    QFETCH(QString, said);
    const CardProgress progress = evaluateCard(pattern, cardFrom(marks));
    QCOMPARE(int(progress.outlined.size()), groups);
    QCOMPARE(progress.outlinedText, said);
    // The groups are the best way's cells.
    CellMask outlined;
    // A group is a list of column and row pairs, which Card::index turns back into positions in
    // the mask.
    for (const CellGroup &group : progress.outlined)
        for (const auto &[column, row] : group)
            outlined.set(std::size_t(Card::index(column, row)));
    // For a single line the outline may hold several equally close lines, more than the one best
    // way, so it is left out. Without groups there is nothing to compare.
    if (groups > 0 && pattern != oneLinePattern())
        QCOMPARE(rowsFrom(outlined), rowsFrom(progress.pattern.bestCells));
}

void TestPattern::stillNeededMessage()
{
    // The leading :: is needed because the test slot has the same name and would hide the free
    // function.
    QCOMPARE(::stillNeededMessage(2), QStringLiteral("最低あと 2 必要です。"));
    QCOMPARE(::stillNeededMessage(49), QStringLiteral("最低あと 49 必要です。"));
}

// Runs the tests with a core application object only, without any GUI. The include below is needed
// because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestPattern)
#include "tst_pattern.moc"
