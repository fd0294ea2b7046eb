#pragma once

#include "card/windowinterface.h"

#include <memory>
#include <optional>
#include <QString>

class QObject;

// The program's modal boxes, all centred on the screen. The window asks for every box through
// this class, so tests answer them with a subclass and never meet a modal loop.
//
// Once the application is ending, every box shuts at once, as if closed from its title bar,
// without showing: the application has been told to quit, or the window has been closed (from
// inside a celebration's wait, whose congratulation would otherwise stand alone on the screen).
class Dialogs
{
public:
    Dialogs();
    virtual ~Dialogs();
    Dialogs(const Dialogs &) = delete;
    Dialogs &operator=(const Dialogs &) = delete;

    // From now on every box shuts at once.
    void shutBoxesFromNowOn() { m_boxesShut = true; }
    // Whether boxes shut at once: after shutBoxesFromNowOn() or once the application got a quit.
    bool areBoxesShut() const;

    // "確認" with the question icon or "情報" with the information icon; YesNo shows
    // "はい(&Y)" (default) and "いいえ(&N)" (Esc), Ok shows "OK". The close box answers Closed.
    virtual WindowInterface::Answer messageDialog(WindowInterface::DialogKind kind,
                                                  const QString &text,
                                                  WindowInterface::Buttons buttons);

    // The plain box: caption the application title, no icon, "OK" (default and Esc).
    virtual void showMessage(const QString &text);

    // The file-open dialog: no caption, no filter; a name that does not exist is accepted.
    virtual std::optional<QString> chooseCardTextFile();

    // The error box: caption the application title, the stop icon, "OK"; text as shown.
    virtual void showError(const QString &text);

    // A read's progress: a modal dialog with the text, a bar and Cancel, once the read has taken
    // about half a second.
    virtual std::unique_ptr<ProgressReport> startProgress(const QString &text);

private:
    bool m_boxesShut = false;
    std::unique_ptr<QObject> m_quitWatch; // sees the application's quit event
};

// The application title: caption of the plain box and of the error box.
inline const QString ApplicationTitle = QStringLiteral("Kivrel");
