#include "app/cardintake.h"

#include "app/entryfield.h"
#include "card/card.h"
#include "cardtext/cardfinder.h"
#include "dialogs/errorboundary.h"
#include "game/game.h"
#include "session/prompts.h"

#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace
{

// Whether the card has a mark that a new card would lose: one whose number is known, or more
// than one whose number is not (a card keeps one free square).
bool hasMarksBeyondTheFreeSquare(const Card &card)
{
    int unknown = 0;
    for (int i = 0; i < Card::CellCount; ++i) {
        if (!isMarked(card.cell(i)))
            continue;
        if (card.knownNumber(i))
            return true;
        ++unknown;
    }
    return unknown > 1;
}

} // namespace

CardIntake::CardIntake(PlayedCard &played, Game &game, QWidget &window, EntryField &entry)
    : QObject(&window), m_played(played), m_game(game), m_window(window)
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    entry.setPasteTaker([this](const QString &text) { return takeEntryPaste(text); });
}

bool CardIntake::guarded(const std::function<void()> &body)
{
    return runHandler(m_played.prompts(), body);
}

bool CardIntake::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::DragEnter) {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        const QList<QUrl> urls = enter->mimeData()->urls();
        if (!urls.isEmpty() && urls.constFirst().isLocalFile())
            enter->acceptProposedAction();
        return true;
    }
    if (event->type() != QEvent::Drop)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    drop->acceptProposedAction();
    openDroppedFile(drop->mimeData()->urls().constFirst().toLocalFile());
    return true;
}

void CardIntake::pasteCard()
{
    guarded([this] {
        if (replaceCard(findCardInText(QGuiApplication::clipboard()->text().toUtf8())))
            emit cardPasted();
    });
}

void CardIntake::chooseCardTextFile()
{
    QString folder = m_lastTextFolder;
    if (folder.isEmpty())
        folder = m_cardFolder ? m_cardFolder() : QDir::currentPath();
    std::optional<QString> path;
    guarded([&] { path = m_played.prompts().chooseCardToRead(folder); });
    if (path)
        openDroppedFile(*path);
}

void CardIntake::openDroppedFile(const QString &path)
{
    if (!m_accepting)
        return;
    guarded([&] {
        const auto source = [&] {
            const auto progress = m_played.prompts().startProgress(
                QStringLiteral("%1 を読み込んでいます…").arg(path));
            return readCardSource(path, progress.get());
        }();
        if (!source)
            return;
        // A card file is no card text: its lines would make a card of "=|" and "|*".
        if (source->isCardFile) {
            emit cardFolderWanted(QFileInfo(path).absolutePath());
            return;
        }
        m_lastTextFolder = QFileInfo(path).absolutePath();
        replaceCard(source->found);
    });
}

bool CardIntake::takeEntryPaste(const QString &text)
{
    if (!m_accepting)
        return false;
    // In the entry only a card-shaped block or a table is a card: anything else, a list of
    // numbers with bars in it included, goes into the field as text, and so does a card whose
    // shape the user did not take.
    const QByteArray bytes = text.toUtf8();
    if (!holdsCardForEntry(bytes))
        return false;
    const FoundCard found = findCardInText(bytes);
    bool taken = true;
    guarded([&] {
        if (found.doubtful &&
            m_played.prompts().question(doubtQuestion(found), Prompts::Answer::No) !=
                Prompts::Answer::Yes) {
            taken = false;
            return;
        }
        if (replaceCard(found, ShapeAsked::Already))
            emit cardPasted();
    });
    return taken;
}

void CardIntake::readCardFromText(const QString &text)
{
    if (!m_accepting)
        return;
    guarded([&] {
        if (replaceCard(findCardInText(text.toUtf8())))
            emit cardPasted();
    });
}

bool CardIntake::replaceCard(const FoundCard &found, ShapeAsked asked)
{
    Prompts &prompts = m_played.prompts();
    if (!found.found()) {
        prompts.message(Prompts::Box::Information, NoCardFoundText);
        return false;
    }
    // A cell the card file cannot hold, refused by name before anything changes.
    if (!found.refusal.isEmpty()) {
        prompts.message(Prompts::Box::Information, found.refusal);
        return false;
    }
    if (asked == ShapeAsked::NotYet && found.doubtful &&
        prompts.question(doubtQuestion(found), Prompts::Answer::No) != Prompts::Answer::Yes)
        return false;
    if (hasMarksBeyondTheFreeSquare(m_played.card()) &&
        prompts.question(QStringLiteral("現在のカードを新しいカードに置き換えますか？"),
                         Prompts::Answer::No) != Prompts::Answer::Yes)
        return false;
    m_game.replaceCard(m_played, found.text.card);
    return true;
}
