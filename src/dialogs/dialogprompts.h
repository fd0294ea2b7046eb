#pragma once

#include "session/prompts.h"

#include <memory>
#include <optional>
#include <QPointer>
#include <QString>
#include <QWidget>

class QObject;

// The window that a card's boxes belong to, and whether they are centred on it.
struct BoxOwner {
    QPointer<QWidget> window;
    bool centred = false;
};

// The prompts as the program's real dialogs: its modal boxes, centred on the screen, its file-open
// dialog and a read's progress. Every box is a transient of its card's window once that window is
// on the screen, so that the window manager keeps it over that window; while several cards are open
// it is centred on that window. The window and the card's steps ask for every box through the
// prompts interface, so tests answer them with a fake and never meet a modal loop.
//
// Once the application is ending, every box shuts at once, as if closed from its title bar,
// without showing: the application has been told to quit, or the window has been closed (during
// a celebration, whose congratulation would otherwise stand alone on the screen).
class DialogPrompts : public Prompts
{
public:
    DialogPrompts();
    ~DialogPrompts() override;
    DialogPrompts(const DialogPrompts &) = delete;
    DialogPrompts &operator=(const DialogPrompts &) = delete;

    // From now on every box shuts at once.
    void shutBoxesFromNowOn() { m_boxesShut = true; }
    // The card's folder, named under the text of every box while several cards are open; empty
    // names none.
    void setCardName(const QString &name) { m_cardName = name; }
    // The window that the boxes belong to from now on, once it is on the screen; centred, whether
    // they are centred on it rather than on the screen.
    void setWindow(QWidget *window) { m_owner.window = window; }
    void setCentredOnWindow(bool centred) { m_owner.centred = centred; }
    // Whether boxes shut at once: after shutBoxesFromNowOn() or once the application got a quit.
    bool areBoxesShut() const;

    // "OK" is the default button and Esc presses it too; the text is shown as it is.
    void message(Box box, const QString &text, const QString &description = {},
                 const QString &informativeText = {}) override;
    Answer question(const QString &text, Answer defaultAnswer = Answer::Yes) override;
    // The file-open dialog: no caption, no filter; a name that does not exist is accepted.
    std::optional<QString> chooseCardTextFile() override;
    // "カードを読み込む": card texts, card files or all files; a name that does not exist is
    // accepted.
    std::optional<QString> chooseCardToRead(const QString &startFolder) override;
    // A modal dialog with the text, a bar and Cancel.
    std::unique_ptr<ProgressReport> startProgress(const QString &text) override;

    // The folder dialog for another card's folder; the chosen folder, or nothing.
    virtual std::optional<QString> chooseCardFolder();

private:
    bool m_boxesShut = false;
    QString m_cardName;
    BoxOwner m_owner;
    std::unique_ptr<QObject> m_quitWatch; // sees the application's quit event
};

// The application title: caption of the plain box and of the error box.
inline const QString ApplicationTitle = QStringLiteral("Kivrel");
