#include "app/cardplay.h"
#include "app/cardwindowlayout.h"
#include "app/mainwindow.h"
#include "app/statusbar.h"
#include "app/toolbar.h"
#include "app/windowplacement.h"
#include "card/card.h"
#include "dialogs/errorboundary.h"
#include "durable/apperror.h"
#include "fakeprompts.h"
#include "game/game.h"
#include "numberedcardfile.h"
#include "pixels.h"
#include "render/cardgrid.h"
#include "render/celebration.h"
#include "render/drawing.h"
#include "testfiles.h"

#include <memory>
#include <QAccessible>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

const QColor RedFill(255, 0, 0);
const QColor WhiteDisc(255, 255, 255);
const QColor BlackDisc(0, 0, 0);
const QColor BlueDisc(0, 0, 255);
// Each letter of a celebration stands for a moment only.
constexpr std::chrono::milliseconds FrameTime(1);

// The test card: cell (c, r) holds 10 c + r + 1; the centre is the free square, and the cells
// listed in marked hold the hit marker.
QByteArray cardFile(const QList<QPoint> &marked = {})
{
    return numberedCardFile(1, marked);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
    Card m_card;

    void writeCardFile(const QByteArray &contents)
    {
        writeAll(m_dir->filePath(QStringLiteral("QUORVEL.ini")), contents);
    }

    QByteArray cardFileOnDisk() const
    {
        return readAll(m_dir->filePath(QStringLiteral("QUORVEL.ini")));
    }

    // Opens the window; onLetter runs as each letter of a celebration shows.
    std::unique_ptr<MainWindow> openForm(FakePrompts &prompts, std::function<void()> onLetter = {})
    {
        auto form = std::make_unique<MainWindow>(m_card, prompts, nullptr, FrameTime);
        if (onLetter)
            QObject::connect(&form->celebration(), &Celebration::letterShown, form.get(),
                             std::move(onLetter));
        form->show();
        if (!QTest::qWaitForWindowActive(form.get()))
            return nullptr;
        return form;
    }

    // Top-left corner of cell (column, row) in the window's coordinates.
    static QPoint cellOrigin(const MainWindow &form, int column, int row)
    {
        return form.grid()->viewport()->mapTo(&form, form.grid()->cellRect(column, row).topLeft());
    }

    // Plays the celebration of a card that has a complete line already: a check that hits
    // nothing still finds the line.
    static void celebrate(MainWindow &form)
    {
        form.entry()->clear();
        QTest::mouseClick(form.checkButton(), Qt::LeftButton);
        QVERIFY(celebrationOver(form));
    }

    // Waits until the window's celebrations and their boxes are over.
    static bool celebrationOver(const MainWindow &form)
    {
        return QTest::qWaitFor([&] { return !form.celebration().isPlaying(); }, 10000);
    }

    // What the window shows on the screen now, without repainting it.
    static QImage onScreen(const MainWindow &form)
    {
        return form.screen()->grabWindow(form.winId()).toImage();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        m_card = Card();
    }

    void cleanup()
    {
        QDir::setCurrent(m_previousDir);
        m_dir.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void controlsSitWhereLaidOut_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("toolBar") << "toolBar" << QRect(0, 0, 301, 29);
        QTest::newRow("entry") << "entry" << QRect(0, 2, 265, 20);
        QTest::newRow("checkButton") << "checkButton" << QRect(265, 2, 35, 20);
        QTest::newRow("grid") << "grid" << QRect(0, 29, 301, 301);
        QTest::newRow("statusBar") << "statusBar" << QRect(0, 330, 301, 19);
    }

    void controlsSitWhereLaidOut()
    {
        QFETCH(QString, control);
        QFETCH(QRect, geometry);
        writeCardFile(cardFile());
        FakePrompts prompts;
        auto form = openForm(prompts);
        QVERIFY(form);
        const std::map<QString, QWidget *> controls{{"toolBar", form->toolBar()},
                                                    {"entry", form->entry()},
                                                    {"checkButton", form->checkButton()},
                                                    {"grid", form->grid()},
                                                    {"statusBar", form->statusBar()}};
        QWidget *widget = controls.at(control);
        QCOMPARE(QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size()), geometry);
    }

    void windowIsFixedWithCloseButtonOnly()
    {
        writeCardFile(cardFile());
        FakePrompts prompts;
        auto form = openForm(prompts);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Tallyfen for Zennaby"));
        QCOMPARE(form->size(), QSize(301, 349));
        QCOMPARE(form->minimumSize(), QSize(301, 349));
        QCOMPARE(form->maximumSize(), QSize(301, 349));
        QCOMPARE(form->pos(), QPoint(244, 123));
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("IPAPGothic"));
        QCOMPARE(form->font().pixelSize(), 12);
        // The load: the entry cleared, the first panel half the outer width. The load runs
        // before the window is shown, when it has no frame yet: the outer width is 301.
        QVERIFY(form->entry()->text().isEmpty());
        QCOMPARE(form->statusPanel(MainWindow::Panel::Checked)->width(), 150);
        QVERIFY(prompts.shown.isEmpty());
    }

    // The title is fitted again whenever the window's width changes: narrow, the program's
    // name gives way to the count and the folder; wide again, it comes back.
    void titleFollowsTheWindowWidth()
    {
        writeCardFile(cardFile());
        FakePrompts prompts;
        auto form = openForm(prompts);
        QVERIFY(form);
        form->cardLayout()->setResizable(true);
        const QString whole = QStringLiteral("（あと 4）evening-card-8 — Tallyfen for Zennaby");
        form->resize(600, form->height());
        form->setTitleParts(QStringLiteral("（あと 4）"), QStringLiteral("evening-card-8"));
        QCOMPARE(form->windowTitle(), whole);
        // One of eight windows on 1280 x 720, in openbox's frame.
        const QMargins frame(1, 20, 1, 5);
        const int eighth =
            placeCardWindows(QRect(0, 0, 1280, 720), frame, 8).frames.front().width() -
            frame.left() - frame.right();
        form->resize(eighth, form->height());
        QCOMPARE(form->windowTitle(), QStringLiteral("（あと 4）evening-card-8"));
        QVERIFY(form->fontMetrics().horizontalAdvance(form->windowTitle()) <=
                MainWindow::titleRoom(form->width()));
        form->resize(600, form->height());
        QCOMPARE(form->windowTitle(), whole);
    }

    // However narrow the window, the panel of the fields checked and the panel of the hits sit
    // side by side in the bar; a list longer than its panel shows its start and "…", and its
    // whole text stays in the tool tip and for a screen reader.
    void statusPanelsNeverOverlapWhenNarrow()
    {
        writeCardFile(cardFile());
        FakePrompts prompts;
        auto form = openForm(prompts);
        QVERIFY(form);
        form->cardLayout()->setResizable(true);
        form->resize(cardClientSize(SmallestCellSize));
        StatusBar *bar = form->statusBar();
        const QString checked =
            QStringLiteral("checked 12 45 76 3 88 61 19 27 34 50 66 71 82 9 14 23 38 47 55");
        const QString hits = QStringLiteral("hit 12 45 76 3 88 61 19 27 34 50 66 71 82 9 14 23");
        bar->setPanelText(StatusBar::Panel::Checked, checked);
        bar->setPanelText(StatusBar::Panel::Hits, hits);
        bar->layout()->activate();
        StatusPanel *first = bar->panel(StatusBar::Panel::Checked);
        StatusPanel *second = bar->panel(StatusBar::Panel::Hits);
        QVERIFY2(first->geometry().right() < second->geometry().left(),
                 qPrintable(QStringLiteral("%1 and %2 wide at %3")
                                .arg(first->width())
                                .arg(second->width())
                                .arg(second->x())));
        QVERIFY(second->geometry().right() < bar->width());
        for (StatusPanel *panel : {first, second}) {
            QVERIFY(panel->shownText().endsWith(u'…'));
            QVERIFY(panel->text().startsWith(panel->shownText().chopped(1)));
            QVERIFY(panel->fontMetrics().horizontalAdvance(panel->shownText()) <=
                    panel->contentsRect().width());
            QCOMPARE(panel->toolTip(), panel->text());
            QCOMPARE(QAccessible::queryAccessibleInterface(panel)->text(QAccessible::Name),
                     panel->text());
        }
        QCOMPARE(first->text(), checked);
        QCOMPARE(second->text(), hits);
        // A short list shows whole.
        bar->setPanelText(StatusBar::Panel::Hits, QStringLiteral("hit 12"));
        QCOMPARE(second->shownText(), QStringLiteral("hit 12"));
    }

    void tabAlwaysLeadsToTheEntry()
    {
        writeCardFile(cardFile());
        FakePrompts prompts;
        auto form = openForm(prompts);
        QVERIFY(form);
        QCOMPARE(QApplication::focusWidget(), form->entry());
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, {},
                              form->grid()->cellRect(2, 2).center());
            QCOMPARE(QApplication::focusWidget(), form->grid());
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(QApplication::focusWidget(), form->entry());
            QTest::keyClick(form->entry(), key);
            QCOMPARE(QApplication::focusWidget(), form->entry());
        }
        // The button never takes the focus.
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), form->entry());
    }

    void enterInTheEntryChecks_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
    }

    void enterInTheEntryChecks()
    {
        QFETCH(int, key);
        writeCardFile(cardFile());
        FakePrompts prompts;
        auto form = openForm(prompts);
        QVERIFY(form);
        QTest::keyClicks(form->entry(), QStringLiteral("12"));
        QTest::keyClick(form->entry(), Qt::Key(key));
        QCOMPARE(prompts.messages(), QStringList{"最低あと 7 必要です。"});
        QCOMPARE(m_card.cell(1, 1), std::string(" ** "));
        QCOMPARE(form->statusPanel(MainWindow::Panel::Hits)->text(), QStringLiteral("hit      12"));
        QCOMPARE(form->entry()->text(), QStringLiteral("12"));
    }

    void doubleClickEmptiesTheEntry()
    {
        writeCardFile(cardFile());
        FakePrompts prompts;
        auto form = openForm(prompts);
        QVERIFY(form);
        form->entry()->setText(QStringLiteral("12, 34 ,56"));
        QTest::mouseClick(form->entry(), Qt::LeftButton);
        QCOMPARE(form->entry()->text(), QStringLiteral("12, 34 ,56"));
        QTest::mouseDClick(form->entry(), Qt::LeftButton, {}, QPoint(200, 10));
        QVERIFY(form->entry()->text().isEmpty());
    }

    void clickOnACellOnlySelectsIt()
    {
        writeCardFile(cardFile());
        FakePrompts prompts;
        auto form = openForm(prompts);
        QVERIFY(form);
        const Card before = m_card;
        QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, {},
                          form->grid()->cellRect(3, 5).center());
        QCOMPARE(form->grid()->currentIndex().column(), 3);
        QCOMPARE(form->grid()->currentIndex().row(), 5);
        QVERIFY(form->grid()->hasFocus());
        for (int i = 0; i < Card::CellCount; ++i)
            QCOMPARE(m_card.cell(i), before.cell(i));
        QVERIFY(prompts.shown.isEmpty());
    }

    // Which steps open and close the painting gate, and what the grid shows with it closed.
    void paintingGate()
    {
        writeCardFile(cardFile());
        FakePrompts prompts;
        MainWindow form(m_card, prompts, nullptr, FrameTime);
        // Not shown once the card is loaded; the grid then paints plain cells.
        QVERIFY(!form.grid()->isCardShown());
        const QPoint cell = form.grid()->cellRect(1, 1).topLeft();
        QImage grid = form.grid()->grab().toImage();
        QCOMPARE(grid.pixelColor(cell + QPoint(3, 3)),
                 form.grid()->palette().color(QPalette::Base));

        // The window's own paint opens it, and the cells come from the card.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.grid()->isCardShown());
        grid = form.grid()->grab().toImage();
        QCOMPARE(grid.pixelColor(cell + QPoint(3, 3)), RedFill);

        // A double click on the bare client area brings a hidden grid back and opens the gate;
        // one on the tool bar's bare edge is not on the client area's bare part.
        form.grid()->hide();
        form.grid()->setCardShown(false);
        QTest::mouseDClick(&form, Qt::LeftButton, {}, QPoint(300, 25));
        QVERIFY(form.grid()->isHidden());
        QVERIFY(!form.grid()->isCardShown());
        QTest::mouseDClick(&form, Qt::LeftButton, {}, QPoint(150, 150));
        QVERIFY(form.grid()->isVisible());
        QVERIFY(form.grid()->isCardShown());
    }

    void cellLooks_data()
    {
        QTest::addColumn<QPoint>("cell");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QColor>("disc");
        QTest::addColumn<bool>("label");
        QTest::newRow("ordinary") << QPoint(3, 2) << QByteArray("  33") << WhiteDisc << true;
        QTest::newRow("one digit") << QPoint(0, 6) << QByteArray("   7") << WhiteDisc << true;
        QTest::newRow("empty") << QPoint(2, 2) << QByteArray("    ") << WhiteDisc << false;
        QTest::newRow("marked") << QPoint(5, 5) << QByteArray(" ** ") << BlackDisc << false;
        QTest::newRow("asterisks without blanks")
            << QPoint(6, 1) << QByteArray("**") << BlackDisc << false;
        QTest::newRow("free square") << QPoint(4, 4) << QByteArray(" ** ") << BlackDisc << false;
    }

    void cellLooks()
    {
        QFETCH(QPoint, cell);
        QFETCH(QByteArray, text);
        QFETCH(QColor, disc);
        QFETCH(bool, label);
        writeCardFile(cardFile());
        FakePrompts prompts;
        auto form = openForm(prompts);
        QVERIFY(form);
        m_card.setCell(cell.x(), cell.y(), text.toStdString());
        const QImage image = form->grab().toImage();
        const QPoint origin = cellOrigin(*form, cell.x(), cell.y());
        QCOMPARE(image.pixelColor(origin + QPoint(1, 1)), RedFill);
        QCOMPARE(image.pixelColor(origin + QPoint(30, 30)), RedFill);
        QCOMPARE(image.pixelColor(origin + QPoint(16, 27)), disc);
        if (disc == WhiteDisc)
            QCOMPARE(countDark(image, QRect(origin + QPoint(8, 8), QSize(16, 16))) > 5, label);
    }

    // What the window shows of a check, as the verdict comes: every hit painted blue, in the
    // cells the check hit (a field of asterisks hits the marked cells again), and both panels
    // set. A complete line plays the celebration in place of the missing hits' message.
    void checkShowsItsOutcomeBeforeTheVerdict_data()
    {
        QTest::addColumn<QList<QPoint>>("marked");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("hits");
        QTest::addColumn<QList<QPoint>>("blue");
        QTest::addColumn<QString>("verdict"); // empty: the celebration
        QTest::newRow("no hit") << QList<QPoint>{} << "99"
                                << "checked  99"
                                << "hit     " << QList<QPoint>{} << "最低あと 8 必要です。";
        QTest::newRow("two hits on the diagonal")
            << QList<QPoint>{} << "12,23"
            << "checked  12 23"
            << "hit      12 23" << QList<QPoint>{{1, 1}, {2, 2}} << "最低あと 6 必要です。";
        QTest::newRow("asterisks hit the marked cells again")
            << QList<QPoint>{{3, 3}} << "**"
            << "checked  **"
            << "hit      ** **" << QList<QPoint>{{3, 3}, {4, 4}} << "最低あと 7 必要です。";
        QTest::newRow("complete line") << column0Except(8) << "9"
                                       << "checked  9"
                                       << "hit      9" << QList<QPoint>{} << "";
    }

    void checkShowsItsOutcomeBeforeTheVerdict()
    {
        QFETCH(QList<QPoint>, marked);
        QFETCH(QString, entry);
        QFETCH(QString, checked);
        QFETCH(QString, hits);
        QFETCH(QList<QPoint>, blue);
        QFETCH(QString, verdict);
        writeCardFile(cardFile(marked));
        FakePrompts prompts;
        MainWindow *window = nullptr;
        QStringList panelsAtVerdict;
        QImage screenAtVerdict;
        const auto atVerdict = [&] {
            if (!panelsAtVerdict.isEmpty())
                return;
            panelsAtVerdict << window->statusPanel(MainWindow::Panel::Checked)->text()
                            << window->statusPanel(MainWindow::Panel::Hits)->text();
            screenAtVerdict = onScreen(*window);
        };
        int waits = 0;
        auto form = openForm(prompts, [&] {
            ++waits;
            atVerdict();
        });
        QVERIFY(form);
        window = form.get();
        prompts.onMessage = [&](const QString &) { atVerdict(); };

        form->entry()->setText(entry);
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
        QVERIFY(celebrationOver(*form));

        QCOMPARE(panelsAtVerdict, (QStringList{checked, hits}));
        QCOMPARE(
            prompts.messages(),
            QStringList{verdict.isEmpty() ? QStringLiteral("おめでとうございます。") : verdict});
        QCOMPARE(waits, verdict.isEmpty() ? 5 : 0);
        // The celebration hides the grid before its first frame; the hits show under the box.
        if (!verdict.isEmpty()) {
            for (int column = 0; column < 9; ++column)
                for (int row = 0; row < 9; ++row) {
                    const QColor disc =
                        screenAtVerdict.pixelColor(cellOrigin(*form, column, row) + QPoint(16, 16));
                    QVERIFY2((disc == BlueDisc) == blue.contains(QPoint(column, row)),
                             qPrintable(QStringLiteral("cell %1, %2").arg(column).arg(row)));
                }
        }
        QCOMPARE(form->entry()->text(), entry); // the entry is never changed
    }

    // The verdict comes with every check, also one that hits nothing new.
    void repeatedCheckGivesTheVerdictAgain()
    {
        writeCardFile(cardFile());
        FakePrompts prompts;
        auto form = openForm(prompts);
        QVERIFY(form);
        form->entry()->setText(QStringLiteral("12,13"));
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
        QCOMPARE(form->statusPanel(MainWindow::Panel::Hits)->text(),
                 QStringLiteral("hit      12 13"));
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
        QCOMPARE(form->statusPanel(MainWindow::Panel::Checked)->text(),
                 QStringLiteral("checked  12 13"));
        QCOMPARE(form->statusPanel(MainWindow::Panel::Hits)->text(), QStringLiteral("hit     "));
        QCOMPARE(prompts.messages(), QStringList(2, QStringLiteral("最低あと 7 必要です。")));
    }

    // A new hit is blue on the screen before the check goes on, and stays blue through any
    // repaint until the next step: the next check's hits are blue, and the earlier ones black.
    void newHitIsBlueUntilTheNextStep()
    {
        writeCardFile(cardFile());
        FakePrompts prompts;
        auto form = openForm(prompts);
        QVERIFY(form);
        QImage duringCheck;
        prompts.onMessage = [&](const QString &) { duringCheck = onScreen(*form); };
        form->entry()->setText(QStringLiteral("12,45"));
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
        QCOMPARE(prompts.shown, QStringList{QStringLiteral("message: 最低あと 7 必要です。")});
        QVERIFY(!duringCheck.isNull());
        for (const QPoint hit : {QPoint(1, 1), QPoint(4, 4)}) {
            const QPoint origin = cellOrigin(*form, hit.x(), hit.y());
            const QColor expected = hit == QPoint(1, 1) ? BlueDisc : BlackDisc; // 45 is no cell
            QCOMPARE(duringCheck.pixelColor(origin + QPoint(16, 16)), expected);
            QCOMPARE(duringCheck.pixelColor(origin + QPoint(1, 1)), RedFill);
        }
        QCOMPARE(form->statusPanel(MainWindow::Panel::Hits)->text(), QStringLiteral("hit      12"));
        // A panel too narrow for its text shows the whole of it as its tool tip.
        QCOMPARE(form->statusPanel(MainWindow::Panel::Checked)->toolTip(),
                 QStringLiteral("checked  12 45"));

        const auto disc = [&](int column, int row) {
            return onScreen(*form).pixelColor(cellOrigin(*form, column, row) + QPoint(16, 16));
        };
        form->grid()->viewport()->repaint();
        QCOMPARE(disc(1, 1), BlueDisc);

        form->entry()->setText(QStringLiteral("12,45,13"));
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
        QCOMPARE(disc(1, 1), BlackDisc);
        QCOMPARE(disc(1, 2), BlueDisc);
    }

    // A short window, a 3 x 9 card at the smallest cells, shows each letter of its celebration
    // whole between the tool bar and the status bar that stay over the field.
    void celebrationLettersShowWholeInAShortWindow()
    {
        writeCardFile(cardFile());
        FakePrompts prompts;
        std::vector<QImage> frames;
        MainWindow *window = nullptr;
        auto form = openForm(prompts, [&] { frames.push_back(window->grab().toImage()); });
        QVERIFY(form);
        window = form.get();
        Card ninetyBall;
        ninetyBall.setShape({3, 9});
        for (int column = 0; column < 9; ++column)
            ninetyBall.setLoadedCell(column, 0, " ** ");
        form->play()->game().replaceCard(*form->play(), ninetyBall);
        form->cardLayout()->setCellSize(SmallestCellSize);
        QCOMPARE(form->size(), cardClientSize(SmallestCellSize, 0, {3, 9}));
        celebrate(*form);
        QCOMPARE(frames.size(), std::size_t(5));

        const QFont font = fontWithLineHeight(form->font(), 96);
        const int top = ToolBar::Height;
        const int bottom = form->statusBar()->geometry().top();
        QVERIFY(bottom - top < 96); // lower than the letter's line
        const QString letters = QStringLiteral("BINGO");
        for (int i = 0; i < 5; ++i) {
            const QImage &frame = frames[std::size_t(i)];
            const qreal scale = frame.devicePixelRatio();
            // The letter on its own, as tall as its ink is.
            QImage alone(QSize(160, 160) * scale, QImage::Format_RGB32);
            alone.setDevicePixelRatio(scale);
            alone.fill(Qt::white);
            {
                QPainter painter(&alone);
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(QPoint(20, 120), QString(letters[i]));
            }
            const auto inkRows = [](const QImage &image, const QRect &area) {
                int first = -1, last = -1;
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        if (image.pixelColor(x, y).lightness() < 128) {
                            first = first < 0 ? y : first;
                            last = y;
                            break;
                        }
                return first < 0 ? 0 : last - first + 1;
            };
            const int whole = inkRows(alone, alone.rect());
            // Between the bars, across the letter's columns, all is disc and letter.
            const int cx = form->frameGeometry().width() / 2;
            const QRect band(QPoint(int((cx - 28) * scale), int(top * scale)),
                             QPoint(int((cx + 40) * scale), int(bottom * scale) - 1));
            const int shown = inkRows(frame, band);
            QVERIFY2(
                shown >= whole - 1 && whole > 0,
                qPrintable(
                    QStringLiteral("%1: %2 of %3 rows").arg(letters[i]).arg(shown).arg(whole)));
            // No ink on the band's first and last rows: nothing runs on under a bar.
            QCOMPARE(inkRows(frame, QRect(band.left(), band.top(), band.width(), 1)), 0);
            QCOMPARE(inkRows(frame, QRect(band.left(), band.bottom(), band.width(), 1)), 0);
        }
    }

    void celebrationShowsBingoThenGivesTheGridBack()
    {
        writeCardFile(cardFile(column0Except(8)));
        FakePrompts prompts;
        struct Frame {
            QImage image;
            bool gate;
            bool gridVisible;
        };
        std::vector<Frame> frames;
        MainWindow *window = nullptr;
        auto form = openForm(prompts, [&] {
            // Read before grabbing: the grab paints the window, and its paint opens the gate.
            const bool gate = window->grid()->isCardShown();
            const bool gridVisible = window->grid()->isVisible();
            frames.push_back({window->grab().toImage(), gate, gridVisible});
        });
        QVERIFY(form);
        window = form.get();
        QStringList afterFrames;
        prompts.onMessage = [&](const QString &) { afterFrames << QString::number(frames.size()); };

        form->entry()->setText(QStringLiteral("9"));
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
        QVERIFY(celebrationOver(*form));

        QCOMPARE(prompts.shown, QStringList{QStringLiteral("message: おめでとうございます。")});
        QCOMPARE(afterFrames, QStringList{QStringLiteral("5")});
        QCOMPARE(frames.size(), std::size_t(5));

        // The letters as drawn: each frame's disc compared with B, I, N, G and O written at
        // (cx - 28, cy - 48) on white in the window's font at a 96 px line.
        const QSize outer = form->frameGeometry().size();
        const QPoint centre(outer.width() / 2, outer.height() / 2);
        const QRect disc(centre - QPoint(60, 60), QSize(120, 120));
        QString letters;
        // Closed when the first frame begins; each frame is painted by the window's own paint,
        // which opens the gate behind the hidden grid, to no visible effect.
        QVERIFY(!frames.front().gate);
        for (const Frame &frame : frames) {
            QVERIFY(!frame.gridVisible);
            const QColor field = frame.image.pixelColor(5, 40);
            QCOMPARE(field.green(), 0);
            QCOMPARE(field.blue(), 0);
            QVERIFY(field.red() < 255);
            QCOMPARE(frame.image.pixelColor(centre + QPoint(0, 90)), WhiteDisc);
            QCOMPARE(frame.image.pixelColor(centre + QPoint(0, 100)), field);

            int bestScore = -1;
            QChar best;
            for (const QChar letter : QStringLiteral("BINGO")) {
                QImage expected(frame.image.size(), QImage::Format_RGB32);
                expected.fill(Qt::white);
                QPainter painter(&expected);
                painter.setFont(fontWithLineHeight(form->font(), 96));
                painter.setPen(Qt::black);
                painter.drawText(centre + QPoint(-28, -48 + painter.fontMetrics().ascent()),
                                 QString(letter));
                painter.end();
                int same = 0;
                for (int y = disc.top(); y <= disc.bottom(); ++y)
                    for (int x = disc.left(); x <= disc.right(); ++x)
                        same += (expected.pixelColor(x, y).lightness() < 128) ==
                                        (frame.image.pixelColor(x, y).lightness() < 128)
                                    ? 1
                                    : 0;
                if (same > bestScore) {
                    bestScore = same;
                    best = letter;
                }
            }
            QVERIFY(bestScore > disc.width() * disc.height() * 99 / 100);
            letters += best;
        }
        QCOMPARE(letters, QStringLiteral("BINGO"));

        QVERIFY(form->grid()->isCardShown());
        QVERIFY(form->grid()->isVisible());
        const QImage after = form->grab().toImage();
        QCOMPARE(after.pixelColor(cellOrigin(*form, 0, 8) + QPoint(16, 16)), BlackDisc);
    }

    // A dark desktop scheme leaves the card and the celebration as they are: black labels, the
    // top-left cell's too although it starts selected, and a black letter on the white disc.
    void darkPaletteKeepsLabelsAndLetterBlack()
    {
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        QPalette dark;
        for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            dark.setColor(role, QColor(40, 40, 40));
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                QPalette::HighlightedText})
            dark.setColor(role, QColor(235, 235, 235));
        dark.setColor(QPalette::Highlight, QColor(40, 90, 160));
        QApplication::setPalette(dark);

        writeCardFile(cardFile(column0Except(-1)));
        FakePrompts prompts;
        QImage firstFrame;
        MainWindow *window = nullptr;
        auto form = openForm(prompts, [&] {
            if (firstFrame.isNull())
                firstFrame = window->grab().toImage();
        });
        QVERIFY(form);
        window = form.get();
        const QImage cards = form->grab().toImage();
        for (const QPoint cell : {QPoint(0, 0), QPoint(1, 1), QPoint(8, 8)}) {
            const QRect label(cellOrigin(*form, cell.x(), cell.y()) + QPoint(8, 8), QSize(16, 16));
            QVERIFY2(countDark(cards, label) > 5,
                     qPrintable(QStringLiteral("cell %1, %2").arg(cell.x()).arg(cell.y())));
        }

        celebrate(*form);
        QVERIFY(!firstFrame.isNull());
        const QSize outer = form->frameGeometry().size();
        const QRect letter(QPoint(outer.width() / 2 - 28, outer.height() / 2 - 48), QSize(56, 96));
        QVERIFY(countDark(firstFrame, letter) > 200);
    }

    // Every celebration draws its own colours.
    void eachCelebrationPlaysItsOwnColours()
    {
        writeCardFile(cardFile(column0Except(-1)));
        FakePrompts prompts;
        QList<QColor> colours;
        MainWindow *window = nullptr;
        auto form =
            openForm(prompts, [&] { colours << window->grab().toImage().pixelColor(5, 40); });
        QVERIFY(form);
        window = form.get();
        celebrate(*form);
        celebrate(*form);
        QCOMPARE(prompts.messages(), QStringList(2, QStringLiteral("おめでとうございます。")));
        QCOMPARE(colours.size(), 10);
        QVERIFY(colours.mid(0, 5) != colours.mid(5, 5));
    }

    // A second check during a celebration plays a whole celebration of its own, its box first;
    // the first then plays on and ends with its own closing message, and the grid is back.
    void checkDuringACelebrationNestsASecondOne()
    {
        writeCardFile(cardFile(column0Except(-1)));
        FakePrompts prompts;
        int waits = 0;
        MainWindow *window = nullptr;
        QList<int> lettersAtBox;
        auto form = openForm(prompts, [&] {
            if (++waits == 2)
                QTest::mouseClick(window->checkButton(), Qt::LeftButton);
        });
        QVERIFY(form);
        window = form.get();
        prompts.onMessage = [&](const QString &) { lettersAtBox << waits; };
        QTest::mouseClick(form->checkButton(), Qt::LeftButton);
        QVERIFY(celebrationOver(*form));
        QCOMPARE(waits, 10);
        QCOMPARE(prompts.shown.size(), 2);
        // The second one's box after its own five letters, the first one's after all ten.
        QCOMPARE(lettersAtBox, (QList<int>{7, 10}));
        QVERIFY(form->grid()->isVisible());
        QVERIFY(form->grid()->isCardShown());
    }

    void doubleClickDuringACelebrationBringsTheGridBack()
    {
        writeCardFile(cardFile(column0Except(-1)));
        FakePrompts prompts;
        std::vector<bool> gridVisible;
        MainWindow *window = nullptr;
        auto form = openForm(prompts, [&] {
            gridVisible.push_back(window->grid()->isVisible());
            if (gridVisible.size() == 2)
                QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(150, 150));
        });
        QVERIFY(form);
        window = form.get();
        celebrate(*form);
        QCOMPARE(gridVisible, (std::vector<bool>{false, false, true, true, true}));
        QVERIFY(form->grid()->isVisible());
        QCOMPARE(prompts.shown, QStringList{QStringLiteral("message: おめでとうございます。")});
    }

    void closeFlow_data()
    {
        using A = Prompts::Answer;
        QTest::addColumn<QList<A>>("answers");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QByteArray>("registered");
        const QString save = QStringLiteral("question: INIFILEに保存しますか？");
        const QString init = QStringLiteral("question: INIFILEを初期化しますか？");
        const QString keep = QStringLiteral("information: INIFILEを変更しません。");
        QTest::newRow("save") << QList<A>{A::Yes} << QStringList{save}
                              << QByteArray("registered=1");
        QTest::newRow("initialise")
            << QList<A>{A::No, A::Yes} << QStringList{save, init} << QByteArray("registered=0");
        QTest::newRow("leave") << QList<A>{A::No, A::No} << QStringList{save, init, keep}
                               << QByteArray("unchanged");
        QTest::newRow("close boxes") << QList<A>{A::Closed, A::Closed}
                                     << QStringList{save, init, keep} << QByteArray("unchanged");
    }

    void closeFlow()
    {
        QFETCH(QList<Prompts::Answer>, answers);
        QFETCH(QStringList, shown);
        QFETCH(QByteArray, registered);
        const QByteArray original = cardFile().replace("  23", " ** ");
        writeCardFile(original);
        FakePrompts prompts;
        auto form = openForm(prompts);
        QVERIFY(form);
        prompts.setAnswers(answers);
        // The program is ending once the choice is done, whichever it was: the window says so
        // after the last box of the close, so that no box may show from then on.
        QSignalSpy closing(form.get(), &MainWindow::closing);
        QStringList shownWhenClosing;
        connect(form.get(), &MainWindow::closing, this, [&] { shownWhenClosing = prompts.shown; });
        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
        QCOMPARE(prompts.shown, shown);
        QCOMPARE(closing.count(), 1);
        QCOMPARE(shownWhenClosing, shown);
        const QByteArray onDisk = cardFileOnDisk();
        if (registered == "unchanged")
            QCOMPARE(onDisk, original);
        else
            QVERIFY2(onDisk.contains(registered), onDisk.constData());
    }

    // A save that cannot be written shows the error box and keeps the window open; the next
    // close asks again from the first question.
    void failedSaveKeepsTheWindowOpen()
    {
        // A folder where the card file should be: no write to it can succeed, whoever runs this.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("QUORVEL.ini")));
        FakePrompts prompts;
        auto form = openForm(prompts);
        QVERIFY(form);
        prompts.clearShown();
        prompts.setAnswers({Prompts::Answer::Yes});
        QSignalSpy closing(form.get(), &MainWindow::closing);
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QCOMPARE(closing.count(), 0); // the window stays, and so do its boxes
        QCOMPARE(prompts.shown.size(), 2);
        QCOMPARE(prompts.shown.at(0), QStringLiteral("question: INIFILEに保存しますか？"));
        QVERIFY2(prompts.shown.at(1).startsWith(QStringLiteral("error: ")),
                 qPrintable(prompts.shown.at(1)));
        QVERIFY2(prompts.shown.at(1).endsWith(QStringLiteral("に書き込めません.")),
                 qPrintable(prompts.shown.at(1)));

        // Neither saved nor initialised this time.
        prompts.clearShown();
        prompts.setAnswers({Prompts::Answer::No, Prompts::Answer::No});
        QVERIFY(form->close());
        QCOMPARE(prompts.shown.first(), QStringLiteral("question: INIFILEに保存しますか？"));
        QCOMPARE(closing.count(), 1);
    }

    // An import that fails while the window loads the card shows the error box; the card is
    // still not shown until the window paints, and the window still opens.
    void failedImportAtStartStillOpensTheWindow()
    {
        FakePrompts prompts;
        prompts.chosenFile = m_dir->filePath(QStringLiteral("no such card.txt"));
        MainWindow form(m_card, prompts, nullptr, FrameTime);
        QVERIFY(!form.grid()->isCardShown());
        QCOMPARE(prompts.shown,
                 (QStringList{QStringLiteral("confirmation: INIFILEにビンゴデータがありません。"),
                              QStringLiteral("open"),
                              QStringLiteral("error: ファイルが見つかりません.")}));
        QVERIFY(form.entry()->text().isEmpty());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.grid()->isCardShown());
    }

    void errorBoxText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Disk full"
                                << "Disk full.";
        QTest::newRow("digit") << "I/O 5"
                               << "I/O 5.";
        QTest::newRow("Japanese") << "ファイルが見つかりません"
                                  << "ファイルが見つかりません.";
        QTest::newRow("ideographic full stop") << "です。"
                                               << "です。.";
        QTest::newRow("slash is above the full stop") << "a/"
                                                      << "a/.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("hyphen is below it") << "a-"
                                            << "a-";
        QTest::newRow("closing parenthesis") << "I/O エラー (5)"
                                             << "I/O エラー (5)";
        QTest::newRow("trailing blank") << "end "
                                        << "end ";
        QTest::newRow("empty") << ""
                               << "";
    }

    void errorBoxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(::errorBoxText(message), shown);
    }

    void boundaryStopsEveryException()
    {
        FakePrompts prompts;
        QVERIFY(runHandler(prompts, [] {}));
        QVERIFY(!runHandler(prompts, [] { throw AppError(QStringLiteral("書けません")); }));
        QVERIFY(!runHandler(prompts, [] { throw std::runtime_error("bad thing"); }));
        QVERIFY(!runHandler(prompts, [] { throw 42; }));
        QCOMPARE(prompts.shown.size(), 3);
        QCOMPARE(prompts.shown.at(0), QStringLiteral("error: 書けません."));
        QCOMPARE(prompts.shown.at(1), QStringLiteral("error: bad thing."));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
