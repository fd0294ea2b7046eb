#include "app/cardplay.h"
#include "app/cardwindowlayout.h"
#include "app/cardwindows.h"
#include "app/mainwindow.h"
#include "app/windowplacement.h"
#include "card/card.h"
#include "check/pattern.h"
#include "fakeprompts.h"
#include "game/game.h"
#include "game/patternstore.h"
#include "numberedcardfile.h"
#include "render/cardgrid.h"
#include "testfiles.h"

#include <memory>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

// The card files here number cell (c, r) as 1 + 10 c + r: row 0 holds 1, 11, ... 81, and the
// centre is the free square.

class TestVerdictLine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void boxesOnShowNoLine();
    void boxesOffCheckShowsTheLineAndNoBox();
    void boxesOffCelebratesANewCompletionOnly();
    void boxesOffLineFollowsUndoAndRedo();
    void settingIsSharedAndKept();

private:
    void openWindow();
    // Checks entry as Enter does, and waits until its celebrations are over.
    void check(const QString &entry);
    QString folder(const QString &name);
    // Turns the boxes off through the card's menu.
    void turnBoxesOff(MainWindow &window);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Game> m_game;
    Card m_card;
    std::unique_ptr<FakePrompts> m_prompts;
    std::unique_ptr<MainWindow> m_window;
    int m_celebrations = 0;
};

void TestVerdictLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_game = std::make_unique<Game>();
    m_card = Card();
    m_prompts = std::make_unique<FakePrompts>();
    m_celebrations = 0;
}

void TestVerdictLine::cleanup()
{
    m_window.reset();
    m_game.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QString TestVerdictLine::folder(const QString &name)
{
    const QString path = m_dir->filePath(name);
    QDir().mkpath(path);
    writeAll(path + "/QUORVEL.ini", numberedCardFile(1));
    return path;
}

void TestVerdictLine::openWindow()
{
    m_window =
        std::make_unique<MainWindow>(m_card, *m_prompts, nullptr, std::chrono::milliseconds(1),
                                     m_game.get(), folder(QStringLiteral("card")));
    connect(m_game.get(), &Game::celebratingChanged, this, [this](bool celebrating) {
        if (celebrating)
            ++m_celebrations;
    });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestVerdictLine::check(const QString &entry)
{
    m_window->entry()->setText(entry);
    QTest::keyClick(m_window->entry(), Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([this] { return !m_game->isCelebrating(); }, 10000));
    // The window's name follows on the next turn of the event loop.
    QCoreApplication::processEvents();
}

void TestVerdictLine::turnBoxesOff(MainWindow &window)
{
    QMenu *menu = window.play()->menuFor(0, 0);
    QAction *boxes = window.play()->verdictBoxesAction();
    QVERIFY(menu->actions().contains(boxes));
    QCOMPARE(boxes->text(), QStringLiteral("毎回の結果を箱で知らせる"));
    QVERIFY(boxes->isCheckable());
    QVERIFY(boxes->isChecked());
    boxes->trigger();
    QVERIFY(!boxes->isChecked());
}

// By default every check has its box, and the window has no verdict line.
void TestVerdictLine::boxesOnShowNoLine()
{
    openWindow();
    check(QStringLiteral("1"));
    QCOMPARE(m_prompts->messages(), QStringList{"最低あと 7 必要です。"});
    QVERIFY(m_window->verdictLine()->isHidden());
    QCOMPARE(m_window->size(), cardClientSize(NormalCellSize));
    const auto *notice = m_window->findChild<QWidget *>(QStringLiteral("verdictNotice"));
    QVERIFY(!notice || notice->isHidden());
}

// Off: a check that completes nothing shows no box; the window, a line taller, says the verdict
// and the unread input in its line, and a screen reader finds it in the window's name.
void TestVerdictLine::boxesOffCheckShowsTheLineAndNoBox()
{
    openWindow();
    turnBoxesOff(*m_window);
    QVERIFY(!m_game->verdictBoxes());
    QCOMPARE(m_window->size(), cardClientSize(NormalCellSize, VerdictLineHeight));
    QCOMPARE(m_window->grid()->cellSize(), NormalCellSize);

    check(QStringLiteral("1, #"));
    QCOMPARE(m_prompts->shown, QStringList());
    QLabel *line = m_window->verdictLine();
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), QStringLiteral("最低あと 7 必要です。\n読めなかった入力: #"));
    QCOMPARE(line->geometry(), QRect(0, m_window->height() - VerdictLineHeight, m_window->width(),
                                     VerdictLineHeight));
    QVERIFY(m_window->statusBar()->geometry().bottom() < line->geometry().top());
    // A screen reader hears the verdict from a notification that shows with it.
    auto *notice = m_window->findChild<QWidget *>(QStringLiteral("verdictNotice"));
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QAccessibleInterface *said = QAccessible::queryAccessibleInterface(notice);
    QVERIFY(said);
    QCOMPARE(said->role(), QAccessible::Notification);
    QVERIFY(said->text(QAccessible::Name)
                .startsWith(
                    QStringLiteral("最低あと 7 必要です。 読めなかった入力: # 当たった番号: 1")));

    // A hand mark too (12, on the diagonal through 1 and the free centre): its verdict in the
    // line, no box.
    m_window->grid()->setCurrentIndex(m_window->grid()->model()->index(1, 1));
    m_window->play()->markAction()->trigger();
    QCOMPARE(m_prompts->shown, QStringList());
    QCOMPARE(line->text(), QStringLiteral("最低あと 6 必要です。"));

    // On again: the boxes come back, the line goes.
    m_window->play()->verdictBoxesAction()->trigger();
    QVERIFY(line->isHidden());
    QCOMPARE(m_window->size(), cardClientSize(NormalCellSize));
    check(QStringLiteral("1, #, 23"));
    QCOMPARE(m_prompts->messages(), QStringList{"最低あと 5 必要です。"});
}

// Off, with one card: the check that completes the row celebrates and congratulates; the next
// check, completing nothing new, plays no celebration and shows no box.
void TestVerdictLine::boxesOffCelebratesANewCompletionOnly()
{
    openWindow();
    turnBoxesOff(*m_window);
    const QString row0 = QStringLiteral("1,11,21,31,41,51,61,71,81");
    check(row0);
    QCOMPARE(m_celebrations, 1);
    QCOMPARE(m_prompts->messages(), QStringList{"おめでとうございます。"});
    QCOMPARE(m_window->verdictLine()->text(), QStringLiteral("おめでとうございます。"));
    m_prompts->clearShown();
    check(row0 + QStringLiteral(",2"));
    QCOMPARE(m_celebrations, 1);
    QCOMPARE(m_prompts->shown, QStringList());
}

// Off: undo and redo, an unmark by hand and another shape each leave the line saying what the card
// needs now, not what it needed before them.
void TestVerdictLine::boxesOffLineFollowsUndoAndRedo()
{
    openWindow();
    turnBoxesOff(*m_window);
    QLabel *line = m_window->verdictLine();
    check(QStringLiteral("1, #"));
    check(QStringLiteral("1, #, 12"));
    QCOMPARE(line->text(), QStringLiteral("最低あと 6 必要です。\n読めなかった入力: #"));
    m_window->play()->undoAction()->trigger();
    QCOMPARE(m_window->entry()->text(), QStringLiteral("1, #"));
    QCOMPARE(line->text(), QStringLiteral("最低あと 7 必要です。"));
    m_window->play()->redoAction()->trigger();
    QCOMPARE(line->text(), QStringLiteral("最低あと 6 必要です。"));

    // Unmarked by hand, 12 is needed again.
    m_window->grid()->setCurrentIndex(m_window->grid()->model()->index(1, 1));
    m_window->play()->unmarkAction()->trigger();
    QCOMPARE(line->text(), QStringLiteral("最低あと 7 必要です。"));

    // Of the four corners, 1 is marked: 81, 9 and 89 are needed.
    const Pattern *corners = findBuiltInPattern(QStringLiteral("四隅"));
    QVERIFY(corners);
    m_game->setPattern(*corners);
    QCOMPARE(line->text(), QStringLiteral("最低あと 3 必要です。"));
    m_window->play()->undoAction()->trigger();
    QCOMPARE(line->text(), QStringLiteral("最低あと 7 必要です。"));
    QCOMPARE(m_prompts->shown, QStringList());
}

// The setting is the game's: turned off in one window, every window shows its line; it is kept
// for the next run.
void TestVerdictLine::settingIsSharedAndKept()
{
    const QString settings = m_dir->filePath("kivrel.conf");
    {
        PatternStore store(settings);
        QVERIFY(store.verdictBoxes());
        CardWindows windows(m_dir->filePath("state"), &store);
        windows.open(folder("d1"));
        windows.open(folder("d2"));
        QList<MainWindow *> open;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<MainWindow *>(widget))
                open << window;
        QCOMPARE(open.size(), 2);
        turnBoxesOff(*open[0]);
        QVERIFY(!open[1]->play()->verdictBoxesAction()->isChecked());
        QVERIFY(!open[1]->verdictLine()->isHidden());
        QVERIFY(!store.verdictBoxes());
    }
    {
        PatternStore store(settings);
        CardWindows windows(m_dir->filePath("state"), &store);
        QVERIFY(!windows.game().verdictBoxes());
        windows.open(folder("d1"));
        auto *window = qobject_cast<MainWindow *>(QApplication::topLevelWidgets().constFirst());
        QVERIFY(window);
        QVERIFY(!window->play()->verdictBoxesAction()->isChecked());
        QVERIFY(!window->verdictLine()->isHidden());
        window->play()->verdictBoxesAction()->trigger();
    }
    QVERIFY(PatternStore(settings).verdictBoxes());
}

QTEST_MAIN(TestVerdictLine)
#include "tst_verdictline.moc"
