#include "card/card.h"
#include "check/pattern.h"
#include "fakeprompts.h"
#include "game/game.h"
#include "game/verdict.h"

#include <memory>
#include <QtTest>
#include <QUndoStack>
#include <vector>

namespace
{

// A card in play without a window: it records what the game shows of it and holds each
// celebration until the test finishes it.
class FakeCard : public PlayedCard
{
public:
    // Cell (c, r) holds 10 c + r + 1, right-aligned in four bytes; the cells listed are marked.
    explicit FakeCard(const std::vector<std::pair<int, int>> &marked = {})
    {
        for (int c = 0; c < Card::Size; ++c)
            for (int r = 0; r < Card::Size; ++r)
                m_card.setLoadedCell(
                    c, r, QByteArray::number(10 * c + r + 1).rightJustified(4).toStdString());
        for (const auto &[c, r] : marked)
            m_card.setCell(c, r, std::string(HitMarker));
    }

    Card &card() override { return m_card; }
    Prompts &prompts() override { return m_prompts; }
    void journal() override { ++journaled; }
    void show(const CardView &view, const CellMask &changed) override
    {
        shown = view;
        repainted |= changed;
    }
    void celebrate(bool raise, std::function<void()> finished) override
    {
        ++celebrations;
        raised = raise;
        m_finish = std::move(finished);
    }

    bool isCelebrating() const { return bool(m_finish); }
    // The celebration's last frame: the game goes on from there.
    void finishCelebration() { std::exchange(m_finish, {})(); }

    Card m_card;
    FakePrompts m_prompts;
    CardView shown;
    CellMask repainted;
    int journaled = 0;
    int celebrations = 0;
    bool raised = false;

private:
    std::function<void()> m_finish;
};

CellMask cells(std::initializer_list<std::pair<int, int>> list)
{
    CellMask mask;
    for (const auto &[column, row] : list)
        mask.set(std::size_t(Card::index(column, row)));
    return mask;
}

// Column 0 marked but for row `except`.
std::vector<std::pair<int, int>> column0Except(int except)
{
    std::vector<std::pair<int, int>> marked;
    for (int r = 0; r < Card::Size; ++r)
        if (r != except)
            marked.emplace_back(0, r);
    return marked;
}

CardChange change(bool completeBefore, int missingAfter)
{
    CardChange card;
    card.completeBefore = completeBefore;
    card.after.pattern.missing = missingAfter;
    return card;
}

// card, its window showing a verdict line already.
CardChange withLine(CardChange card)
{
    card.hasLine = true;
    return card;
}

// A step under "1 列" after a check that hit 12 and read "x" as no number.
VerdictInput checkedUnderOneLine(StepKind step, const QList<CardChange> &cards, int origin,
                                 bool boxes)
{
    return {step,
            &oneLinePattern(),
            {cards.begin(), cards.end()},
            std::size_t(origin),
            true,
            QStringLiteral("当たった番号: 12"),
            QStringLiteral("読めなかった入力: x"),
            boxes};
}

} // namespace

Q_DECLARE_METATYPE(StepKind)

class TestVerdict : public QObject
{
    Q_OBJECT

private slots:
    void verdictOfAStep_data();
    void verdictOfAStep();
    void boxNamesTheShapePlayedFor_data();
    void boxNamesTheShapePlayedFor();
    void verdictWithoutBoxes_data();
    void verdictWithoutBoxes();
    void titlesCountOnceChecked_data();
    void titlesCountOnceChecked();

    void celebrationsPlayInTurnThenTheBox();
    void withoutBoxesEachWindowHasItsLine();
    void cardClosedDuringItsCelebrationLeavesTheBoxToAnother();
    void hitsOfTheLastStepAreTheHitsOfTheMoment();
    void undoGivesBackPanelsFromTheGame();
    void entryMeetsTheCardsAsCardTextsDo();
    void cardJoiningMidGameCatchesUp();
    void replacedCardCatchesUpInItsOwnStep_data();
    void replacedCardCatchesUpInItsOwnStep();
};

// Each row: the step, every card's progress before and after it (complete before, missing after),
// the card of origin; what celebrates, in order, and which box shows in which card's window.
void TestVerdict::verdictOfAStep_data()
{
    QTest::addColumn<StepKind>("step");
    QTest::addColumn<QList<CardChange>>("cards");
    QTest::addColumn<int>("origin");
    QTest::addColumn<QList<int>>("celebrating");
    QTest::addColumn<QString>("box"); // empty: none
    QTest::addColumn<int>("owner");

    const QString congratulation = QStringLiteral("おめでとうございます。");
    const auto needs = [](int n) { return QStringLiteral("最低あと %1 必要です。").arg(n); };
    using C = QList<CardChange>;
    QTest::newRow("one card, not complete")
        << StepKind::Check << C{change(false, 3)} << 0 << QList<int>{} << needs(3) << 0;
    QTest::newRow("one card celebrates every check while complete")
        << StepKind::Check << C{change(true, 0)} << 0 << QList<int>{0} << congratulation << 0;
    QTest::newRow("several: the best card's window")
        << StepKind::Check << C{change(false, 5), change(false, 2), change(false, 7)} << 0
        << QList<int>{} << needs(2) << 1;
    QTest::newRow("several tie: the window of origin")
        << StepKind::Check << C{change(false, 4), change(false, 4)} << 1 << QList<int>{} << needs(4)
        << 1;
    QTest::newRow("several: new completions celebrate in order, the last congratulates")
        << StepKind::Check << C{change(false, 0), change(true, 0), change(false, 0)} << 1
        << QList<int>{0, 2} << congratulation << 2;
    QTest::newRow("several: an earlier winner does not count against the best")
        << StepKind::Check << C{change(true, 0), change(false, 6)} << 0 << QList<int>{} << needs(6)
        << 1;
    QTest::newRow("several all complete before: one congratulation in the window of origin")
        << StepKind::Check << C{change(true, 0), change(true, 0)} << 1 << QList<int>{}
        << congratulation << 1;
    QTest::newRow("hand mark: the marked card alone")
        << StepKind::OneCard << C{change(false, 1), change(false, 4)} << 1 << QList<int>{}
        << needs(4) << 1;
    QTest::newRow("hand mark completes: it celebrates")
        << StepKind::OneCard << C{change(false, 5), change(false, 0)} << 1 << QList<int>{1}
        << congratulation << 1;
    QTest::newRow("hand mark on a card complete before, among several: no celebration")
        << StepKind::OneCard << C{change(true, 0), change(false, 4)} << 0 << QList<int>{}
        << congratulation << 0;
    QTest::newRow("hand mark on one card complete before: it celebrates again")
        << StepKind::OneCard << C{change(true, 0)} << 0 << QList<int>{0} << congratulation << 0;
    QTest::newRow("quiet: undo of a complete card")
        << StepKind::Quiet << C{change(false, 0)} << 0 << QList<int>{} << QString() << 0;
}

void TestVerdict::verdictOfAStep()
{
    QFETCH(StepKind, step);
    QFETCH(QList<CardChange>, cards);
    QFETCH(int, origin);
    QFETCH(QList<int>, celebrating);
    QFETCH(QString, box);
    QFETCH(int, owner);
    const Verdict verdict = decideVerdict(checkedUnderOneLine(step, cards, origin, true));
    QCOMPARE(QList<int>(verdict.celebrating.begin(), verdict.celebrating.end()), celebrating);
    QCOMPARE(verdict.raiseFirst, step != StepKind::Quiet && cards.size() > 1);
    QCOMPARE(verdict.box.has_value(), !box.isEmpty());
    if (verdict.box) {
        QCOMPARE(verdict.box->text, box);
        QCOMPARE(int(verdict.box->owner), owner);
        QCOMPARE(verdict.box->informativeText, QStringLiteral("読めなかった入力: x"));
        QCOMPARE(verdict.box->description, QStringLiteral("当たった番号: 12"));
    }
    QCOMPARE(verdict.shown.size(), std::size_t(cards.size()));
}

void TestVerdict::boxNamesTheShapePlayedFor_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("unread");
    QTest::addColumn<QString>("informative");
    QTest::newRow("1 列: not named") << "1 列"
                                     << ""
                                     << "";
    QTest::newRow("1 列 with input that was no number") << "1 列"
                                                        << "読めなかった入力: #"
                                                        << "読めなかった入力: #";
    QTest::newRow("四隅") << "四隅"
                          << ""
                          << "役: 四隅";
    QTest::newRow("十字 with input that was no number") << "十字"
                                                        << "読めなかった入力: #"
                                                        << "役: 十字\n読めなかった入力: #";
}

// Under any pattern but "1 列" the box names the shape, so that a player who counts lines knows
// what the count is of.
void TestVerdict::boxNamesTheShapePlayedFor()
{
    QFETCH(QString, pattern);
    QFETCH(QString, unread);
    QFETCH(QString, informative);
    const Pattern *played = findBuiltInPattern(pattern);
    QVERIFY(played);
    for (const int missing : {0, 2}) {
        VerdictInput input{StepKind::Check, played, {change(false, missing)}, 0, true, {}, unread};
        const Verdict verdict = decideVerdict(input);
        QVERIFY(verdict.box);
        QCOMPARE(verdict.box->informativeText, informative);
    }
}

// With the boxes off: only a new completion celebrates, the congratulation after it is the only
// box, and each card of the step has its verdict line (none: "-").
void TestVerdict::verdictWithoutBoxes_data()
{
    QTest::addColumn<StepKind>("step");
    QTest::addColumn<QList<CardChange>>("cards");
    QTest::addColumn<int>("origin");
    QTest::addColumn<QList<int>>("celebrating");
    QTest::addColumn<bool>("box"); // the congratulation, in the last celebrating card's window
    QTest::addColumn<QStringList>("lines");

    const QString congratulation = QStringLiteral("おめでとうございます。\n読めなかった入力: x");
    const auto needs = [](int n) {
        return QStringLiteral("最低あと %1 必要です。\n読めなかった入力: x").arg(n);
    };
    using C = QList<CardChange>;
    QTest::newRow("one card, not complete: no box")
        << StepKind::Check << C{change(false, 3)} << 0 << QList<int>{} << false
        << QStringList{needs(3)};
    QTest::newRow("one card complete before: no celebration again, no box")
        << StepKind::Check << C{change(true, 0)} << 0 << QList<int>{} << false
        << QStringList{congratulation};
    QTest::newRow("one card completed now: celebration, then the congratulation")
        << StepKind::Check << C{change(false, 0)} << 0 << QList<int>{0} << true
        << QStringList{congratulation};
    QTest::newRow("several: each card its own line")
        << StepKind::Check << C{change(false, 5), change(true, 0), change(false, 0)} << 0
        << QList<int>{2} << true << QStringList{needs(5), congratulation, congratulation};
    QTest::newRow("hand mark: the marked card's line alone")
        << StepKind::OneCard << C{change(false, 1), change(false, 4)} << 1 << QList<int>{} << false
        << QStringList{"-", needs(4)};
    QTest::newRow("hand mark on one card complete before: nothing celebrates")
        << StepKind::OneCard << C{change(true, 0)} << 0 << QList<int>{} << false
        << QStringList{congratulation};
    QTest::newRow("hand mark completes: it celebrates")
        << StepKind::OneCard << C{change(false, 0)} << 0 << QList<int>{0} << true
        << QStringList{congratulation};
    QTest::newRow("quiet: no line")
        << StepKind::Quiet << C{change(false, 2)} << 0 << QList<int>{} << false << QStringList{"-"};
    // An undo, a redo, an unmark or another pattern: the line says what the card needs now; the
    // unread input was a check's, which the step may have taken back.
    QTest::newRow("quiet: a card's line anew, without the unread input")
        << StepKind::Quiet
        << C{withLine(change(false, 2)), change(false, 4), withLine(change(true, 0))} << 0
        << QList<int>{} << false
        << QStringList{"最低あと 2 必要です。", "-", "おめでとうございます。"};
}

void TestVerdict::verdictWithoutBoxes()
{
    QFETCH(StepKind, step);
    QFETCH(QList<CardChange>, cards);
    QFETCH(int, origin);
    QFETCH(QList<int>, celebrating);
    QFETCH(bool, box);
    QFETCH(QStringList, lines);
    const Verdict verdict = decideVerdict(checkedUnderOneLine(step, cards, origin, false));
    QCOMPARE(QList<int>(verdict.celebrating.begin(), verdict.celebrating.end()), celebrating);
    QCOMPARE(verdict.box.has_value(), box);
    if (box) {
        QCOMPARE(verdict.box->text, QStringLiteral("おめでとうございます。"));
        QCOMPARE(int(verdict.box->owner), celebrating.back());
    }
    QStringList shownLines;
    for (const CardShown &shown : verdict.shown)
        shownLines << shown.verdictLine.value_or(QStringLiteral("-"));
    QCOMPARE(shownLines, lines);
}

void TestVerdict::titlesCountOnceChecked_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("missing");
    QTest::addColumn<QString>("title");

    QTest::newRow("one card under 1 列") << 1 << true << "1 列" << 3 << "";
    QTest::newRow("several before a check") << 2 << false << "1 列" << 3 << "";
    QTest::newRow("several after a check") << 2 << true << "1 列" << 3 << "（あと 3）";
    QTest::newRow("several, complete") << 2 << true << "1 列" << 0 << "（ビンゴ）";
    QTest::newRow("another pattern: always, named")
        << 1 << false << "四隅" << 3 << "（四隅 あと 3）";
}

void TestVerdict::titlesCountOnceChecked()
{
    QFETCH(int, cards);
    QFETCH(bool, checked);
    QFETCH(QString, pattern);
    QFETCH(int, missing);
    QFETCH(QString, title);
    const Pattern *played = findBuiltInPattern(pattern);
    QVERIFY(played);
    VerdictInput input{StepKind::Quiet, played, {}, 0, checked, {}, {}};
    input.cards.assign(std::size_t(cards), change(false, missing));
    const Verdict verdict = decideVerdict(input);
    for (const CardShown &shown : verdict.shown)
        QCOMPARE(shown.titleCount, title);
}

// Two cards that a check completes celebrate one after another, each raised first; the box
// follows the last, and only then may the player's steps go on.
void TestVerdict::celebrationsPlayInTurnThenTheBox()
{
    Game game;
    FakeCard first(column0Except(8)), plain, last(column0Except(8));
    for (FakeCard *card : {&first, &plain, &last})
        game.addCard(card);
    QSignalSpy celebrating(&game, &Game::celebratingChanged);
    game.setEntryText(QStringLiteral("9"));
    game.check(plain);
    QCOMPARE(first.celebrations, 1);
    QVERIFY(first.raised);
    QCOMPARE(last.celebrations, 0);
    QVERIFY(game.isCelebrating());
    first.finishCelebration();
    QCOMPARE(last.celebrations, 1);
    QCOMPARE(last.m_prompts.shown, QStringList());
    last.finishCelebration();
    QCOMPARE(last.m_prompts.messages(), QStringList{"おめでとうございます。"});
    QCOMPARE(first.m_prompts.shown, QStringList());
    QVERIFY(!game.isCelebrating());
    QCOMPARE(celebrating.size(), 2);
}

// With the boxes off a check says its verdict in each card's line, a new verdict each time even
// where the line is the same, and no box shows; an undo gives each line anew for the card as it
// leaves it, said again where it changed.
void TestVerdict::withoutBoxesEachWindowHasItsLine()
{
    Game game;
    QSignalSpy turned(&game, &Game::verdictBoxesChanged);
    game.setVerdictBoxes(false);
    QCOMPARE(turned.size(), 1);
    FakeCard first, second(column0Except(8));
    game.addCard(&first);
    game.addCard(&second);
    game.setEntryText(QStringLiteral("12、#"));
    game.check(first);
    QCOMPARE(first.shown.verdictLine, QStringLiteral("最低あと 8 必要です。\n読めなかった入力: #"));
    QCOMPARE(second.shown.verdictLine,
             QStringLiteral("最低あと 1 必要です。\n読めなかった入力: #"));
    QVERIFY(first.shown.verdictSaid.startsWith(QStringLiteral("当たった番号: 12")));
    const int count = first.shown.verdictCount;
    game.check(first);
    QCOMPARE(first.shown.verdictCount, count + 1);
    QCOMPARE(first.m_prompts.shown, QStringList());
    QCOMPARE(second.m_prompts.shown, QStringList());
    game.undo();
    QCOMPARE(first.shown.verdictLine, QStringLiteral("最低あと 9 必要です。"));
    QCOMPARE(first.shown.verdictCount, count + 2);
    QCOMPARE(second.shown.verdictLine, QStringLiteral("最低あと 1 必要です。"));
    const int secondCount = second.shown.verdictCount;
    game.redo();
    QCOMPARE(first.shown.verdictLine, QStringLiteral("最低あと 8 必要です。"));
    QCOMPARE(first.shown.verdictCount, count + 3);
    // The same line again is not said again.
    QCOMPARE(second.shown.verdictCount, secondCount);
    QCOMPARE(first.m_prompts.shown, QStringList());
    QCOMPARE(second.celebrations, 0);
}

// A window closed while its card celebrates leaves the game; the verdict goes on without it, and
// the congratulation comes from the window of origin.
void TestVerdict::cardClosedDuringItsCelebrationLeavesTheBoxToAnother()
{
    Game game;
    FakeCard origin, winner(column0Except(8));
    game.addCard(&origin);
    game.addCard(&winner);
    game.setEntryText(QStringLiteral("9"));
    game.check(origin);
    QVERIFY(winner.isCelebrating());
    game.removeCard(&winner);
    QTRY_VERIFY(!game.isCelebrating());
    QCOMPARE(origin.m_prompts.messages(), QStringList{"おめでとうございます。"});
    // Its celebration ending late changes nothing.
    winner.finishCelebration();
    QCOMPARE(origin.m_prompts.messages().size(), 1);
}

// The hits of the last step show as hits of the moment: a check's, then the next check's alone,
// a redo's, and the marks an undo gives back; each change repaints the cells it touches.
void TestVerdict::hitsOfTheLastStepAreTheHitsOfTheMoment()
{
    Game game;
    FakeCard card, other;
    game.addCard(&card);
    game.addCard(&other);
    game.setEntryText(QStringLiteral("12"));
    game.check(card);
    QCOMPARE(card.shown.freshHits, cells({{1, 1}}));
    QCOMPARE(other.shown.freshHits, cells({{1, 1}}));

    card.repainted.reset();
    game.setEntryText(QStringLiteral("12,13"));
    game.check(card);
    QCOMPARE(card.shown.freshHits, cells({{1, 2}}));
    QCOMPARE(card.repainted, cells({{1, 1}, {1, 2}})); // the earlier hit turns black

    game.undo();
    QCOMPARE(card.shown.freshHits, CellMask());
    QCOMPARE(card.m_card.cell(1, 2), std::string("  13"));
    game.redo();
    QCOMPARE(card.shown.freshHits, cells({{1, 2}}));

    // A hand unmark, undone, gives its mark back as a hit of the moment; on the other card too,
    // the hits of the step before are hits no more.
    game.unmarkByHand(card, 1, 1);
    QCOMPARE(card.m_card.cell(1, 1), std::string("  12"));
    QCOMPARE(other.shown.freshHits, CellMask());
    game.undo();
    QCOMPARE(card.shown.freshHits, cells({{1, 1}}));

    // A hand mark.
    game.markByHand(card, 3, 3);
    QCOMPARE(card.shown.freshHits, cells({{3, 3}}));
}

// Undo gives back the panels the game holds, not what some label shows.
void TestVerdict::undoGivesBackPanelsFromTheGame()
{
    Game game;
    FakeCard card;
    game.addCard(&card, "Last Check Date 2026/12/17");
    QCOMPARE(card.shown.checkedPanel, std::string("Last Check Date 2026/12/17"));
    game.setEntryText(QStringLiteral("12"));
    game.check(card);
    QCOMPARE(card.shown.checkedPanel, std::string("checked  12"));
    QCOMPARE(card.shown.hitsPanel, std::string("hit      12"));
    card.shown = {};
    game.undo();
    QCOMPARE(card.shown.checkedPanel, std::string("Last Check Date 2026/12/17"));
    QCOMPARE(card.shown.hitsPanel, std::string());
    QCOMPARE(card.journaled, 2);
}

// The entry is converted as card texts are: a wave dash typed hits a cell that a card text gave
// the wave dash, and a character without a code page 932 form is no substitute byte pair.
void TestVerdict::entryMeetsTheCardsAsCardTextsDo()
{
    Game game;
    FakeCard card;
    card.m_card.setLoadedCell(2, 2, "  \x81\x60"); // 〜
    game.addCard(&card);
    game.setEntryText(QStringLiteral("〜、é"));
    game.check(card);
    QCOMPARE(card.m_card.cell(2, 2), std::string(HitMarker));
    // The panels show the fields folded, as the check compares them.
    QCOMPARE(card.shown.hitsPanel, std::string("hit      ~"));
    QCOMPARE(card.shown.checkedPanel, std::string("checked  ~ ?"));
}

// A card that joins after numbers were called (a window opened beside the others) is checked
// against them at once, with no undo step, and gets the verdict of a check on it once the event
// loop runs; the other cards keep theirs.
void TestVerdict::cardJoiningMidGameCatchesUp()
{
    Game game;
    FakeCard first;
    game.addCard(&first);
    game.setEntryText(QStringLiteral("12、13、#"));
    game.check(first);
    const int steps = game.undoStack().count();
    first.m_prompts.clearShown();

    FakeCard late({{0, 0}});
    game.addCard(&late);
    QCOMPARE(late.m_card.cell(1, 1), std::string(HitMarker));
    QCOMPARE(late.m_card.cell(1, 2), std::string(HitMarker));
    QCOMPARE(late.shown.freshHits, cells({{1, 1}, {1, 2}}));
    QCOMPARE(late.shown.hitsPanel, std::string("hit      12 13"));
    QCOMPARE(late.journaled, 1);
    QCOMPARE(game.undoStack().count(), steps);
    QCOMPARE(late.m_prompts.shown, QStringList());
    QTRY_COMPARE(late.m_prompts.messages(), QStringList{"最低あと 7 必要です。"});
    QCOMPARE(late.m_prompts.informativeTexts, QStringList{"読めなかった入力: #"});
    QCOMPARE(first.m_prompts.shown, QStringList());
}

void TestVerdict::replacedCardCatchesUpInItsOwnStep_data()
{
    QTest::addColumn<QString>("called");
    QTest::addColumn<bool>("caughtUp");
    QTest::newRow("numbers called") << "12, 13" << true;
    QTest::newRow("none: only separators") << " 、, " << false;
}

// A card put in place of another while numbers have been called is checked against them in the
// same step: one undo gives the old card back. With no number called, the new card comes as it is.
void TestVerdict::replacedCardCatchesUpInItsOwnStep()
{
    QFETCH(QString, called);
    QFETCH(bool, caughtUp);
    Game game;
    FakeCard card;
    game.addCard(&card);
    game.setEntryText(called);
    game.check(card);
    const Card before = card.m_card;
    card.m_prompts.clearShown();

    FakeCard other; // the card pasted, numbered alike
    game.replaceCard(card, other.m_card);
    QCOMPARE(card.m_card.cell(1, 1) == std::string(HitMarker), caughtUp);
    QCOMPARE(card.m_prompts.messages(),
             caughtUp ? QStringList{"最低あと 7 必要です。"} : QStringList());
    if (caughtUp)
        QCOMPARE(card.shown.freshHits, cells({{1, 1}, {1, 2}}));
    game.undo();
    QVERIFY(card.m_card == before);
}

QTEST_GUILESS_MAIN(TestVerdict)
#include "tst_verdict.moc"
