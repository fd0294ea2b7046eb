#pragma once

#include <functional>
#include <QObject>
#include <QString>

class Card;
class EntryField;
class Game;
class PlayedCard;
class Prompts;
class QWidget;
struct FoundCard;

// What the box says when a paste, a drop or an opened file holds no card.
inline const QString NoCardFoundText = QStringLiteral(
    "カードが見つかりません。\n9 行の「|  12|  34|…|」、またはタブ区切りの 9 行 9 列の"
    "表を貼り付けてください。");

// Takes cards into the game of one window: a card text pasted on the grid or into the entry
// field, a file dropped on the window or chosen with "カードを読み込む…". A card found replaces the
// window's card as one step of the game, after the user's yes where its shape is in doubt and
// where marks would be lost; a card file brought in asks for its folder's card beside this one.
// Every handler runs inside the error boundary. While it does not accept cards (a celebration
// plays), drops and pastes of cards are refused.
class CardIntake : public QObject
{
    Q_OBJECT

public:
    // The card of played, shown in window, whose entry field is entry.
    CardIntake(PlayedCard &played, Game &game, QWidget &window, EntryField &entry);

    void setAccepting(bool accepting) { m_accepting = accepting; }

    // Where the card-reading dialog opens until a card text has been read: the card's folder
    // (without one, the current folder).
    void setCardFolder(std::function<QString()> folder) { m_cardFolder = std::move(folder); }

public slots:
    // The clipboard's card, pasted on the grid.
    void pasteCard();
    // "カードを読み込む…": the file dialog, then the file chosen, as if dropped.
    void chooseCardTextFile();
    // A text pasted as a card, wherever it was pasted: the card found in it becomes the card.
    void readCardFromText(const QString &text);
    // A file dropped on the window: a card text is read as a new card; a card file asks for its
    // folder's card beside this one.
    void openDroppedFile(const QString &path);

signals:
    // A card file was chosen or dropped: the user wants the card of its folder (absolute) open.
    void cardFolderWanted(const QString &folder);
    // A card pasted, on the grid or into the entry field, is now the window's card.
    void cardPasted();

protected:
    // A file dragged onto the window and dropped there.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool guarded(const std::function<void()> &body);
    // text, pasted or dropped into the entry field, taken as a new card when it holds one;
    // whether it did.
    bool takeEntryPaste(const QString &text);
    // Puts the card found in play as one step, after the user's yes where its shape is in doubt
    // (unless asked already) and where marks would be lost; whether it did.
    enum class ShapeAsked { NotYet, Already };
    bool replaceCard(const FoundCard &found, ShapeAsked asked = ShapeAsked::NotYet);

    PlayedCard &m_played;
    Game &m_game;
    QWidget &m_window;
    bool m_accepting = true;
    std::function<QString()> m_cardFolder;
    QString m_lastTextFolder; // of the last card text read, empty before
};
