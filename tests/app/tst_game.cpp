#include "app/cardplay.h"
#include "app/mainwindow.h"
#include "app/statusbar.h"
#include "card/card.h"
#include "fakeprompts.h"
#include "game/game.h"
#include "journal/cardjournal.h"
#include "numberedcardfile.h"
#include "render/cardgrid.h"
#include "render/celebration.h"
#include "testfiles.h"

#include <array>
#include <functional>
#include <memory>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

QByteArray cardFile(int first, const QList<QPoint> &marked = {})
{
    return numberedCardFile(first, marked);
}

} // namespace

// Three cards in one game: one entry, one check with one verdict, one undo history.
class TestGame : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typingInOneEntryTypesInAll();
    void checkMarksEveryCardAndGivesOneVerdict();
    void inputNoCardHoldsIsNamedUnderTheVerdict();
    void bingoCelebratesOnlyWhereItIsAndCongratulatesOnce();
    void bingosOnTwoCardsCelebrateInTurn();
    void windowClosedBeforeItsTurnLeavesTheCongratulationToAnother_data();
    void windowClosedBeforeItsTurnLeavesTheCongratulationToAnother();
    void verdictOfSeveralCards_data();
    void verdictOfSeveralCards();
    void verdictSaysTheNearestLineOfItsCard();
    void handMarkOnACardWithALineDoesNotCelebrateAgain();
    void outlinesFollowEachCard();
    void everyCardIsJournaledBeforeTheVerdict();
    void oneUndoTakesBackTheCheckOnEveryCard();
    void undoTakesBackTheLastStepWhicheverCard();
    void closedCardLeavesTheHistory();

private:
    // Opens the three windows on card files with the given texts.
    void open(const std::array<QByteArray, 3> &files);
    // Checks entry in window as Enter does, and waits until its celebrations are over.
    void check(int window, const QString &entry);
    bool celebrationsOver() const;
    Card &card(int i) { return m_cards[std::size_t(i)]; }
    MainWindow &window(int i) { return *m_windows[std::size_t(i)]; }
    FakePrompts &prompts(int i) { return *m_prompts[std::size_t(i)]; }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Game> m_game;
    std::array<Card, 3> m_cards;
    std::array<std::unique_ptr<FakePrompts>, 3> m_prompts;
    std::array<std::unique_ptr<CardJournal>, 3> m_journals;
    std::array<std::unique_ptr<MainWindow>, 3> m_windows;
    std::array<int, 3> m_waits{};
    std::function<void(int window)> m_onWait; // runs as each letter of a celebration shows
};

void TestGame::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_game = std::make_unique<Game>();
    m_waits = {};
    m_onWait = {};
}

void TestGame::cleanup()
{
    for (auto &window : m_windows)
        window.reset();
    for (auto &journal : m_journals)
        journal.reset();
    m_game.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestGame::open(const std::array<QByteArray, 3> &files)
{
    for (int i = 0; i < 3; ++i) {
        const QString folder = m_dir->filePath(QString::number(i + 1));
        QVERIFY(QDir().mkpath(folder));
        writeAll(folder + "/QUORVEL.ini", files[std::size_t(i)]);
        m_cards[std::size_t(i)] = Card();
        m_prompts[std::size_t(i)] = std::make_unique<FakePrompts>();
        m_journals[std::size_t(i)] = std::make_unique<CardJournal>(m_dir->filePath("state"));
        m_windows[std::size_t(i)] =
            std::make_unique<MainWindow>(card(i), prompts(i), m_journals[std::size_t(i)].get(),
                                         std::chrono::milliseconds(1), m_game.get(), folder);
        connect(&window(i).celebration(), &Celebration::letterShown, this, [this, i] {
            ++m_waits[std::size_t(i)];
            if (m_onWait)
                m_onWait(i);
        });
        window(i).show();
    }
    for (int i = 0; i < 3; ++i)
        QVERIFY(QTest::qWaitForWindowExposed(&window(i)));
}

void TestGame::check(int i, const QString &entry)
{
    window(i).entry()->setText(entry);
    QTest::keyClick(window(i).entry(), Qt::Key_Return);
    QVERIFY(celebrationsOver());
}

bool TestGame::celebrationsOver() const
{
    return QTest::qWaitFor([this] { return !m_game->isCelebrating(); }, 10000);
}

void TestGame::typingInOneEntryTypesInAll()
{
    open({cardFile(1), cardFile(1), cardFile(1)});
    QTest::keyClicks(window(1).entry(), "12,3");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(window(i).entry()->text(), QStringLiteral("12,3"));
    window(2).entry()->clear();
    QCOMPARE(window(0).entry()->text(), QString());
}

void TestGame::checkMarksEveryCardAndGivesOneVerdict()
{
    // 12 is on cards 1 and 2; 105 on card 3 alone. Card 2 has three in column 0 already.
    open({cardFile(1), cardFile(1, {{0, 0}, {0, 1}, {0, 2}}), cardFile(100)});
    check(2, "12,105");
    QCOMPARE(card(0).cell(1, 1), std::string(" ** "));
    QCOMPARE(card(1).cell(1, 1), std::string(" ** "));
    QCOMPARE(card(2).cell(0, 5), std::string(" ** "));
    QCOMPARE(window(0).statusPanel(StatusBar::Panel::Hits)->text(), QStringLiteral("hit      12"));
    QCOMPARE(window(2).statusPanel(StatusBar::Panel::Hits)->text(), QStringLiteral("hit      105"));
    // One box, in the window of the best card: card 2, with three marks in column 0 (and on its
    // diagonal once 12 is marked), needs six more.
    QCOMPARE(prompts(0).shown, QStringList());
    QCOMPARE(prompts(1).messages(), QStringList{"最低あと 6 必要です。"});
    QCOMPARE(prompts(2).shown, QStringList());
}

void TestGame::inputNoCardHoldsIsNamedUnderTheVerdict()
{
    // Card 1 holds "〒〒" in the place of its 12 (code page 932 bytes): there it is a number.
    QByteArray withSigns = cardFile(1);
    withSigns.replace("|   2|  12|", "|   2|\x81\xa7\x81\xa7|");
    open({cardFile(1), withSigns, cardFile(100)});
    check(0, QStringLiteral("〒〒、＃、13"));
    QCOMPARE(card(1).cell(1, 1), std::string(" ** "));
    QCOMPARE(window(1).statusPanel(StatusBar::Panel::Hits)->text(),
             QStringLiteral("hit      〒〒 13"));
    // One verdict, in whichever window gives it.
    QCOMPARE(prompts(0).messages().size() + prompts(1).messages().size() +
                 prompts(2).messages().size(),
             1);
    QCOMPARE(prompts(0).informativeTexts + prompts(1).informativeTexts +
                 prompts(2).informativeTexts,
             QStringList{QStringLiteral("読めなかった入力: #")});
}

void TestGame::bingoCelebratesOnlyWhereItIsAndCongratulatesOnce()
{
    open({cardFile(1), cardFile(1, column0Except(3)), cardFile(1, column0Except(8))});
    check(0, "9");
    QCOMPARE(m_waits[0], 0);
    QCOMPARE(m_waits[1], 0);
    QCOMPARE(m_waits[2], 5); // a second for each letter of BINGO
    QCOMPARE(prompts(0).shown, QStringList());
    QCOMPARE(prompts(1).shown, QStringList());
    QCOMPARE(prompts(2).messages(), QStringList{"おめでとうございます。"});
}

void TestGame::bingosOnTwoCardsCelebrateInTurn()
{
    open({cardFile(1, column0Except(8)), cardFile(1), cardFile(1, column0Except(8))});
    QStringList order;
    prompts(0).onMessage = [&](const QString &text) { order << "1: " + text; };
    prompts(2).onMessage = [&](const QString &text) { order << "3: " + text; };
    check(1, "9");
    QCOMPARE(m_waits[0], 5);
    QCOMPARE(m_waits[2], 5);
    QCOMPARE(order, QStringList{"3: おめでとうございます。"});
}

void TestGame::windowClosedBeforeItsTurnLeavesTheCongratulationToAnother_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<QString>("congratulated");
    QTest::newRow("from the first card") << 0 << "1: おめでとうございます。";
    QTest::newRow("from a card without a line") << 1 << "2: おめでとうございます。";
}

void TestGame::windowClosedBeforeItsTurnLeavesTheCongratulationToAnother()
{
    // Cards 1 and 3 complete a line; card 3's window closes (its card saved) while card 1
    // celebrates, before its own turn.
    QFETCH(int, origin);
    QFETCH(QString, congratulated);
    open({cardFile(1, column0Except(8)), cardFile(1), cardFile(1, column0Except(8))});
    prompts(2).setAnswers({Prompts::Answer::Yes});
    QStringList order;
    for (int i = 0; i < 3; ++i)
        prompts(i).onMessage = [&order, i](const QString &text) {
            order << QString::number(i + 1) + ": " + text;
        };
    bool closed = false;
    m_onWait = [&](int i) {
        if (i == 0 && !closed)
            closed = window(2).close();
    };
    check(origin, "9");
    QVERIFY(closed);
    QCOMPARE(m_waits[0], 5);
    QCOMPARE(m_waits[2], 0); // no celebration in a closed window
    QCOMPARE(order, QStringList{congratulated});
}

// Which cards celebrate and which window says what: a card celebrates the check that made its
// first complete line only; the count is the best card's without a line, in its window (the
// window of origin where cards tie); when every card had its line, one congratulation.
void TestGame::verdictOfSeveralCards_data()
{
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<int>("origin");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QList<int>>("waits");
    QTest::addColumn<QStringList>("boxes"); // "window: text", in order

    const QByteArray plain = cardFile(1);
    const QByteArray complete = cardFile(1, column0Except(-1));
    const QByteArray nearly = cardFile(1, column0Except(8)); // 9 completes it
    const QByteArray three = cardFile(1, {{0, 0}, {0, 1}, {0, 2}});
    const QString congratulation = QStringLiteral("おめでとうございます。");
    QTest::newRow("the best card's window, not the origin's")
        << QList<QByteArray>{plain, three, cardFile(100)} << 0 << "12" << QList<int>{0, 0, 0}
        << QStringList{"2: 最低あと 6 必要です。"};
    QTest::newRow("cards tie: the window of origin")
        << QList<QByteArray>{plain, plain, plain} << 1 << "12" << QList<int>{0, 0, 0}
        << QStringList{"2: 最低あと 7 必要です。"};
    QTest::newRow("cards tie beside the origin: the first of them")
        << QList<QByteArray>{plain, cardFile(100), plain} << 1 << "12" << QList<int>{0, 0, 0}
        << QStringList{"1: 最低あと 7 必要です。"};
    QTest::newRow("an earlier winner does not celebrate again")
        << QList<QByteArray>{complete, plain, nearly} << 1 << "9" << QList<int>{0, 0, 5}
        << QStringList{"3: " + congratulation};
    QTest::newRow("no new line: the best count of the cards without one")
        << QList<QByteArray>{complete, three, cardFile(100)} << 0 << "12" << QList<int>{0, 0, 0}
        << QStringList{"2: 最低あと 6 必要です。"};
    QTest::newRow("every card had its line: one congratulation")
        << QList<QByteArray>{complete, complete, complete} << 2 << "12" << QList<int>{0, 0, 0}
        << QStringList{"3: " + congratulation};
    QTest::newRow("a new line beside an old one")
        << QList<QByteArray>{nearly, complete, nearly} << 1 << "9" << QList<int>{5, 0, 5}
        << QStringList{"3: " + congratulation};
}

void TestGame::verdictOfSeveralCards()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(int, origin);
    QFETCH(QString, entry);
    QFETCH(QList<int>, waits);
    QFETCH(QStringList, boxes);
    open({files[0], files[1], files[2]});
    QStringList order;
    for (int i = 0; i < 3; ++i)
        prompts(i).onMessage = [&order, i](const QString &text) {
            order << QString::number(i + 1) + ": " + text;
        };
    check(origin, entry);
    QCOMPARE(QList<int>(m_waits.begin(), m_waits.end()), waits);
    QCOMPARE(order, boxes);
    // A second check that makes no new line celebrates nothing.
    m_waits = {};
    order.clear();
    check(origin, entry);
    QCOMPARE(QList<int>(m_waits.begin(), m_waits.end()), (QList<int>{0, 0, 0}));
    QCOMPARE(order.size(), 1);
}

// A screen reader hears, after the hits, the line of the verdict's card that the card outlines.
void TestGame::verdictSaysTheNearestLineOfItsCard()
{
    // Card 2 has column 0 but for rows 7 and 8: seven in column 0 needs two more.
    QList<QPoint> seven = column0Except(8);
    seven.removeAll(QPoint(0, 7));
    open({cardFile(1), cardFile(1, seven), cardFile(100)});
    check(0, "12");
    QCOMPARE(prompts(1).messages(), QStringList{"最低あと 2 必要です。"});
    QCOMPARE(prompts(1).descriptions, QStringList{"当たった番号: 12 12。最も近い列: 1 列目"});
}

void TestGame::handMarkOnACardWithALineDoesNotCelebrateAgain()
{
    open({cardFile(1, column0Except(-1)), cardFile(1), cardFile(1)});
    window(0).play()->menuFor(3, 3);
    window(0).play()->markAction()->trigger();
    QCOMPARE(card(0).cell(3, 3), std::string(" ** "));
    QCOMPARE(m_waits[0], 0);
    QCOMPARE(prompts(0).messages(), QStringList{"おめでとうございます。"});
}

// Each card outlines its lines that need two hits or fewer, from the start and after each step;
// the winning line keeps its outline after the celebration; an undo takes an outline back with
// its marks.
void TestGame::outlinesFollowEachCard()
{
    using Group = std::vector<std::pair<int, int>>;
    Group column0;
    for (int r = 0; r < 9; ++r)
        column0.emplace_back(0, r);
    const QList<QPoint> sixInColumn0{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}};
    open({cardFile(1, column0Except(8)), cardFile(1, sixInColumn0), cardFile(1)});
    QCOMPARE(window(0).grid()->outlinedGroups(), std::vector<Group>{column0});
    for (int i = 1; i < 3; ++i)
        QVERIFY(window(i).grid()->outlinedGroups().empty());
    check(2, "9,7");
    QCOMPARE(m_waits[0], 5);
    QCOMPARE(window(0).grid()->outlinedGroups(), std::vector<Group>{column0});
    QCOMPARE(window(1).grid()->outlinedGroups(), std::vector<Group>{column0});
    QVERIFY(window(2).grid()->outlinedGroups().empty());
    window(2).play()->undoAction()->trigger();
    QCOMPARE(window(0).grid()->outlinedGroups(), std::vector<Group>{column0}); // eight still
    QVERIFY(window(1).grid()->outlinedGroups().empty());
}

void TestGame::everyCardIsJournaledBeforeTheVerdict()
{
    open({cardFile(1), cardFile(1), cardFile(100)});
    std::array<std::optional<Card>, 3> atVerdict;
    prompts(0).onMessage = [&](const QString &) {
        for (int i = 0; i < 3; ++i) {
            m_journals[std::size_t(i)]->flush();
            atVerdict[std::size_t(i)] = m_journals[std::size_t(i)]->read();
        }
    };
    check(0, "12,105");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(atVerdict[std::size_t(i)], std::optional<Card>(card(i)));
}

void TestGame::oneUndoTakesBackTheCheckOnEveryCard()
{
    open({cardFile(1), cardFile(100), cardFile(1)});
    check(0, "12");
    check(1, "12,105");
    QCOMPARE(card(1).cell(0, 5), std::string(" ** "));
    // From window 3, which the check did not change.
    window(2).play()->undoAction()->trigger();
    QCOMPARE(card(1).cell(0, 5), std::string(" 105"));
    QCOMPARE(card(0).cell(1, 1), std::string(" ** ")); // the check before stays
    for (int i = 0; i < 3; ++i)
        QCOMPARE(window(i).entry()->text(), QStringLiteral("12"));
    window(0).play()->undoAction()->trigger();
    QCOMPARE(card(0).cell(1, 1), std::string("  12"));
    QCOMPARE(card(2).cell(1, 1), std::string("  12"));
}

void TestGame::undoTakesBackTheLastStepWhicheverCard()
{
    open({cardFile(1), cardFile(1), cardFile(1)});
    check(0, "12");
    window(1).play()->menuFor(3, 3);
    window(1).play()->markAction()->trigger();
    QCOMPARE(card(1).cell(3, 3), std::string(" ** "));
    window(0).play()->undoAction()->trigger();
    QCOMPARE(card(1).cell(3, 3), std::string("  34"));
    QCOMPARE(card(0).cell(1, 1), std::string(" ** "));
}

void TestGame::closedCardLeavesTheHistory()
{
    open({cardFile(1), cardFile(1), cardFile(100)});
    check(0, "12");                  // cards 1 and 2
    check(0, "12,105");              // card 3 alone
    window(1).play()->menuFor(3, 3); // card 2 alone
    window(1).play()->markAction()->trigger();

    prompts(1).setAnswers({Prompts::Answer::No, Prompts::Answer::No});
    QVERIFY(window(1).close());
    const Card closed = card(1);
    // Card 2's mark is gone with it: the next undo takes back card 3's check.
    window(0).play()->undoAction()->trigger();
    QCOMPARE(card(2).cell(0, 5), std::string(" 105"));
    window(0).play()->undoAction()->trigger();
    QCOMPARE(card(0).cell(1, 1), std::string("  12"));
    QCOMPARE(card(1), closed); // the closed card is left as it was
    QVERIFY(!window(0).play()->undoAction()->isEnabled());
}

QTEST_MAIN(TestGame)
#include "tst_game.moc"
