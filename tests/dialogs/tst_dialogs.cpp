/*
 * Runs the program's real modal dialogs through DialogPrompts and checks what a user would see and
 * what the caller gets back. A modal call blocks until the dialog is answered, so a test first
 * starts a timer that fires inside the dialog's own event loop, records the visible dialog and
 * then presses a key or rejects it. The test goes on when the call returns and compares the record
 * with its expectations. Tests with a _data method run once per row. The remaining tests end the
 * application's dialogs early, load Qt's translation, and time when a progress dialog appears
 * during a read.
 */
#include "dialogs/dialogprompts.h"
#include "startup/qttranslation.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>
#include <QWindow>

namespace
{

// What BoxAnswerer recorded of one dialog. Values left at their defaults mean nothing was
// recorded: an empty title or an invalid frame tells a test that no box was seen.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    QString informativeText;
    QString description; // what a screen reader says after the text
    // Box centre minus the centre of the screen's available area, so (0, 0) is exactly centred and
    // a positive x lies to the right.
    QPoint offCentre;    // from the middle of the screen
    QRect frame;
    QWindow *transientParent = nullptr;
};

// Watches for the modal box, records what it shows and presses key in it.
class BoxAnswerer : public QObject
{
public:
    // Must be constructed before the call that opens the box, since that call does not return
    // until the box is answered. The timer then looks every 10 ms, and seen must outlive this
    // object.
    BoxAnswerer(Qt::Key key, SeenBox &seen) : m_key(key), m_seen(seen)
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::look);
        m_timer.start(10);
    }

private:
    // Runs from the timer within the box's nested event loop. It makes no checks itself; it fills
    // m_seen and leaves the comparing to the test once the blocking call has returned.
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // Not up yet: the timer keeps running and the next tick looks again.
        if (!modal || !modal->isVisible())
            return;
        // One answerer answers one dialog. Stopping before the key press keeps a later tick from
        // overwriting the record or pressing the key again.
        m_timer.stop();
        // Taken before the cast below, so that a dialog that is not a message box, such as the
        // file dialog, also yields its frame and transient parent.
        m_seen.frame = modal->frameGeometry();
        m_seen.transientParent =
            modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr;
        auto *box = qobject_cast<QMessageBox *>(modal);
        // No message box fields to read here, but the key must still be pressed or the caller
        // would stay blocked.
        if (!box) {
            QTest::keyClick(modal, m_key);
            return;
        }
        m_seen.title = box->windowTitle();
        m_seen.text = box->text();
        m_seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            m_seen.buttons << button->text();
        // A box may have no default button; that is recorded as an empty string.
        m_seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        m_seen.informativeText = box->informativeText();
        m_seen.description = box->accessibleDescription();
        m_seen.offCentre =
            box->frameGeometry().center() - box->screen()->availableGeometry().center();
        // Comes last because the key closes the box, after which its state should no longer be
        // read.
        QTest::keyClick(box, m_key);
    }

    Qt::Key m_key;
    // A reference to the test's own record, which is how the values outlast the box and are
    // readable after the call.
    SeenBox &m_seen;
    QTimer m_timer;
};

// Swallows every event of one type that reaches the application, counting them.
class EventEater : public QObject
{
public:
    explicit EventEater(QEvent::Type type) : m_type(type) {}
    int eaten = 0;

protected:
    // Installed on the application object, the filter sees events before their receivers do.
    // Returning true ends delivery there, so neither the receiver nor filters installed earlier
    // get the event; other types pass through untouched.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != m_type)
            return false;
        ++eaten;
        return true;
    }

private:
    QEvent::Type m_type;
};

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a box and a key with the expected look and answer. The two question rows
    // differ in the key alone: Enter takes the default button, Yes, while Esc gives No even though
    // Yes is the default.
    void boxesAsTheUserSeesThem_data()
    {
        using A = Prompts::Answer;
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<int>("answer"); // -1 for a box with only "OK", which answers nothing
        const QStringList yesNo{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")};
        const QStringList ok{QStringLiteral("OK")};
        QTest::newRow("question, Enter is Yes")
            << "question" << int(Qt::Key_Return) << "確認" << int(QMessageBox::Question) << yesNo
            << "はい(&Y)" << int(A::Yes);
        QTest::newRow("question, Esc is No")
            << "question" << int(Qt::Key_Escape) << "確認" << int(QMessageBox::Question) << yesNo
            << "はい(&Y)" << int(A::No);
        QTest::newRow("confirmation with OK") << "confirmation" << int(Qt::Key_Escape) << "確認"
                                              << int(QMessageBox::Question) << ok << "OK" << -1;
        QTest::newRow("information") << "information" << int(Qt::Key_Escape) << "情報"
                                     << int(QMessageBox::Information) << ok << "OK" << -1;
        QTest::newRow("plain") << "plain" << int(Qt::Key_Escape) << "Kivrel"
                               << int(QMessageBox::NoIcon) << ok << "OK" << -1;
        QTest::newRow("error") << "error" << int(Qt::Key_Return) << "Kivrel"
                               << int(QMessageBox::Critical) << ok << "OK" << -1;
    }

    void boxesAsTheUserSeesThem()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        QFETCH(QString, defaultButton);
        QFETCH(int, answer);
        using B = Prompts::Box;
        DialogPrompts dialogs;
        SeenBox seen;
        BoxAnswerer answerer(Qt::Key(key), seen);
        const QString text = QStringLiteral("INIFILEに保存しますか？");
        // Stays -1 for the message() boxes, which return nothing, and so matches the -1 in their
        // rows.
        int got = -1;
        if (box == "question")
            got = int(dialogs.question(text));
        else if (box == "confirmation")
            dialogs.message(B::Confirmation, text);
        else if (box == "information")
            dialogs.message(B::Information, text);
        else if (box == "plain")
            dialogs.message(B::Plain, text);
        else
            dialogs.message(B::Error, text);

        QCOMPARE(got, answer);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, text);
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.buttons, buttons);
        QCOMPARE(seen.defaultButton, defaultButton);
        // Halving odd and even sizes can put the centres a pixel apart on each axis, so an offset
        // of (1, 1), length 2, passes, while (3, 0) does not.
        QVERIFY2(
            seen.offCentre.manhattanLength() <= 2,
            qPrintable(QStringLiteral("%1, %2").arg(seen.offCentre.x()).arg(seen.offCentre.y())));
        // No card name was set on these dialogs and no informative text was given, so nothing may
        // appear under the text.
        QCOMPARE(seen.informativeText, QString());
    }

    // While several cards are open, the boxes about one card name its folder under their text. A
    // description is not shown but said; an informative text is shown under the text, after the
    // card's folder.
    void boxesNameTheirCard_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("given"); // informative text
        QTest::addColumn<QString>("informativeText");
        const QString unread = QStringLiteral("読めなかった入力: ・・");
        QTest::newRow("question") << "question" << QString() << "/cards/a";
        QTest::newRow("question, No the default") << "question no" << QString() << "/cards/a";
        QTest::newRow("information") << "information" << QString() << "/cards/a";
        QTest::newRow("error") << "error" << QString() << "/cards/a";
        QTest::newRow("plain") << "plain" << QString() << "/cards/a";
        // With a card name set, a given informative text follows it on a new line; without one,
        // the folder stands alone with no trailing line break.
        QTest::newRow("plain, informative")
            << "plain" << unread << QStringLiteral("/cards/a\n") + unread;
        QTest::newRow("information, informative")
            << "information" << unread << QStringLiteral("/cards/a\n") + unread;
    }

    void boxesNameTheirCard()
    {
        QFETCH(QString, box);
        QFETCH(QString, given);
        QFETCH(QString, informativeText);
        using B = Prompts::Box;
        DialogPrompts dialogs;
        dialogs.setCardName(QStringLiteral("/cards/a"));
        SeenBox seen;
        BoxAnswerer answerer(Qt::Key_Escape, seen);
        const QString text = QStringLiteral("最低あと 6 必要です。");
        const QString said = QStringLiteral("当たった番号: 12 34");
        if (box == "question")
            dialogs.question(text);
        else if (box == "question no")
            dialogs.question(text, Prompts::Answer::No);
        else if (box == "information")
            dialogs.message(B::Information, text, said, given);
        else if (box == "error")
            dialogs.message(B::Error, text, said, given);
        else
            dialogs.message(B::Plain, text, said, given);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.informativeText, informativeText);
        // question() takes no description or informative text, so its rows check the default
        // button instead, which the second argument moves from Yes to No.
        if (box.startsWith("question"))
            QCOMPARE(seen.defaultButton, box == "question no" ? QStringLiteral("いいえ(&N)")
                                                              : QStringLiteral("はい(&Y)"));
        else
            QCOMPARE(seen.description, said);
    }

    // Every box is a transient of its card's window once that window is on the screen, and is
    // centred on it while several cards are open; before, it is centred on the screen.
    void boxesBelongToTheirWindow_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<bool>("centredOnWindow");
        // Three rows for each of the four dialogs. The last asks for centring on a window that is
        // not shown, to prove that the request has no effect until the window is on the screen.
        for (const char *box : {"question", "plain", "error", "file"}) {
            QTest::addRow("%s, one card", box) << box << true << false;
            QTest::addRow("%s, several cards", box) << box << true << true;
            QTest::addRow("%s, window not shown yet", box) << box << false << true;
        }
    }

    void boxesBelongToTheirWindow()
    {
        QFETCH(QString, box);
        QFETCH(bool, windowShown);
        QFETCH(bool, centredOnWindow);
        QWidget window;
        // Small and near the top left corner, so the two expected centres lie far apart. On a 1280
        // x 800 screen the window's centre is near (170, 204) and the screen's near (640, 400),
        // well beyond the tolerance of 2.
        window.setFixedSize(301, 349);
        window.move(20, 30);
        if (windowShown) {
            window.show();
            // Waits until the window is really on the screen, because the expected parent and
            // position depend on that.
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        DialogPrompts dialogs;
        dialogs.setWindow(&window);
        dialogs.setCentredOnWindow(centredOnWindow);
        SeenBox seen;
        BoxAnswerer answerer(Qt::Key_Escape, seen);
        const QString text = QStringLiteral("最低あと 6 必要です。");
        if (box == "question")
            dialogs.question(text);
        else if (box == "plain")
            dialogs.message(Prompts::Box::Plain, text);
        else if (box == "error")
            dialogs.message(Prompts::Box::Error, text);
        else
            dialogs.chooseCardTextFile();
        // Guards the next check: had no dialog been seen, the null default of transientParent
        // would match the rows with an unshown window.
        QVERIFY(seen.frame.isValid());
        QCOMPARE(seen.transientParent, windowShown ? window.windowHandle() : nullptr);
        // For the file dialog the transient parent is checked, but not its position.
        if (box == "file")
            return;
        const QPoint centre = windowShown && centredOnWindow
                                  ? window.frameGeometry().center()
                                  : window.screen()->availableGeometry().center();
        const QPoint off = seen.frame.center() - centre;
        QVERIFY2(off.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1, %2").arg(off.x()).arg(off.y())));
    }

    // Once the application is ending, a box shuts at once without showing: after the window
    // was closed, or after the application got its quit event.
    void boxesShutOnceTheApplicationEnds_data()
    {
        QTest::addColumn<bool>("byQuitEvent");
        QTest::newRow("window closed") << false;
        QTest::newRow("quit event") << true;
    }

    void boxesShutOnceTheApplicationEnds()
    {
        QFETCH(bool, byQuitEvent);
        // Installed before the dialogs' watch, so it sees the quit event after the watch does,
        // and keeps it from ending this test program.
        EventEater quitEater(QEvent::Quit);
        QCoreApplication::instance()->installEventFilter(&quitEater);
        DialogPrompts dialogs;
        QVERIFY(!dialogs.areBoxesShut());
        if (byQuitEvent) {
            QEvent quit(QEvent::Quit);
            // sendEvent delivers synchronously, so the count and the shut state can be checked
            // straight away.
            QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
            // One eaten event shows that the dialogs' watch let the quit event pass on instead of
            // swallowing it.
            QCOMPARE(quitEater.eaten, 1);
        } else {
            dialogs.shutBoxesFromNowOn();
        }
        QVERIFY(dialogs.areBoxesShut());

        // Were a box to show, this would see it and press Esc; a box must not wait either way.
        SeenBox seen;
        BoxAnswerer answerer(Qt::Key_Escape, seen);
        const QString text = QStringLiteral("おめでとうございます。");
        // Closed is distinct from Yes and No, so a caller can tell that the user gave no answer.
        QCOMPARE(dialogs.question(text), Prompts::Answer::Closed);
        for (const auto box : {Prompts::Box::Plain, Prompts::Box::Confirmation,
                               Prompts::Box::Information, Prompts::Box::Error})
            dialogs.message(box, text);
        QCOMPARE(dialogs.chooseCardTextFile(), std::nullopt);
        // Still the default, so the answerer recorded no box title during the calls above.
        QCOMPARE(seen.title, QString());
    }

    // The card-reading dialog: its title, card texts listed first, opened where it is told.
    void cardReadingDialogAsTheUserSeesIt()
    {
        QTemporaryDir folder;
        QString title;
        QStringList filters;
        QString selectedFilter;
        QString directory;
        QTimer watch;
        // Does the work of BoxAnswerer for a file dialog, whose title, filters and folder must be
        // read while it is open. The captured locals outlive the timer's use of them because
        // chooseCardToRead() blocks inside this method.
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            watch.stop();
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            selectedFilter = dialog->selectedNameFilter();
            directory = dialog->directory().absolutePath();
            // Ends the blocking call below as a cancel, which comes back as nullopt.
            dialog->reject();
        });
        watch.start(10);
        DialogPrompts dialogs;
        QCOMPARE(dialogs.chooseCardToRead(folder.path()), std::nullopt);
        QCOMPARE(title, QStringLiteral("カードを読み込む"));
        QCOMPARE(filters, QStringList({"カード (*.txt *.TXT)",
                                       "カードファイル (Quorvel.ini QUORVEL.ini quorvel.ini)",
                                       "すべてのファイル (*)"}));
        // value(0) gives an empty string for an empty list, where indexing would be out of range.
        QCOMPARE(selectedFilter, filters.value(0));
        QCOMPARE(directory, QDir(folder.path()).absolutePath());
    }

    // Qt's own dialogs speak the user's language: the file dialog's labels in Japanese under
    // ja_JP. A locale without a catalogue leaves Qt in English.
    void qtTranslationForTheLocale()
    {
        const QString lookIn = QStringLiteral("Look in:");
        // The baseline: without a translator, translate() returns the source text unchanged. The
        // same check after the C locale shows that the failed install left nothing behind.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn);
        QVERIFY(!installQtTranslation(*QCoreApplication::instance(), QLocale::c()));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn);

        QVERIFY(installQtTranslation(*QCoreApplication::instance(), QLocale("ja_JP")));
        // Runs however the test ends, including when a check below returns early. Deleting a
        // QTranslator also uninstalls it, so later tests do not inherit the Japanese labels.
        const auto remove = qScopeGuard(
            [] { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>()); });
        const QString translated = QCoreApplication::translate("QFileDialog", "Look in:");
        QVERIFY2(translated != lookIn, qPrintable(translated));
        // The range spans hiragana, katakana and the common kanji. One such character is enough:
        // U+306E lies inside, while a Latin letter such as L, U+004C, does not.
        QVERIFY2(
            std::any_of(translated.begin(), translated.end(),
                        [](QChar c) { return c.unicode() >= 0x3040 && c.unicode() <= 0x9FFF; }),
            qPrintable(translated));
    }

    // A read that takes its time: the dialog comes after about half a second, and Cancel in it
    // makes the next report of the read answer that the user cancelled.
    void slowReadShowsProgressWithCancel()
    {
        DialogPrompts dialogs;
        QElapsedTimer clock;
        clock.start();
        auto report = dialogs.startProgress(QStringLiteral("big.txt を読み込んでいます…"));
        // 200 blocks of at least 10 ms make a read of two seconds or more, leaving ample time for
        // the dialog to come and be cancelled.
        constexpr int Blocks = 200;
        QProgressDialog *seen = nullptr;
        qint64 seenAfterMs = -1;
        int block = 1;
        for (; block <= Blocks; ++block) {
            QThread::msleep(10); // the time one block of a slow disk takes
            // False means the user cancelled. Leaving here keeps block at the report that was
            // refused, while a read that ran through would end with block at 201.
            if (!report->advance(block, Blocks))
                break;
            // The seen test limits the checks and the click to the first sighting. The pointer is
            // later compared with null but not dereferenced, as the dialog may be gone by then.
            if (auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
                dialog && dialog->isVisible() && !seen) {
                seen = dialog;
                seenAfterMs = clock.elapsed();
                QCOMPARE(dialog->windowTitle(), ApplicationTitle);
                QCOMPARE(dialog->labelText(), QStringLiteral("big.txt を読み込んでいます…"));
                // Progress is shown in thousandths: a dialog first seen at block 50 of 200 must
                // stand at 250.
                QCOMPARE(dialog->value(), block * 1000 / Blocks);
                auto *cancel = dialog->findChild<QPushButton *>();
                QVERIFY(cancel);
                QCOMPARE(cancel->text(), QStringLiteral("キャンセル"));
                // The click does not end the loop itself; the next advance() reports it by
                // returning false.
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
        }
        QVERIFY2(seen, "no progress dialog came");
        // The limit sits a little under half a second to allow for timer inaccuracy. The clock was
        // started before startProgress(), so it cannot read less than the real wait.
        QVERIFY2(seenAfterMs >= 450, qPrintable(QString::number(seenAfterMs)));
        QVERIFY2(block < Blocks, "Cancel did not stop the read");
        report.reset();
        // Releasing the report must also destroy its dialog; a hidden one left behind would still
        // be listed as a top-level widget.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // The counterpart of the slow read: 30 blocks of 10 ms take about 300 ms, below the half
    // second after which a dialog would come.
    void quickReadShowsNoDialog()
    {
        DialogPrompts dialogs;
        auto report = dialogs.startProgress(QStringLiteral("card.txt を読み込んでいます…"));
        for (int block = 1; block <= 30; ++block) {
            QThread::msleep(10);
            QVERIFY(report->advance(block, 30));
            // Checked after each report, so a dialog that merely flashed up midway would be
            // noticed too.
            QVERIFY(!QApplication::activeModalWidget());
        }
        report.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
