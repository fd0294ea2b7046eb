#pragma once

#include "card/windowinterface.h"

#include <memory>
#include <optional>
#include <QString>

// The program's modal boxes, all centred on the screen. The window asks for every box through
// this class, so tests answer them with a subclass and never meet a modal loop.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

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
};

// The application title: caption of the plain box and of the error box.
inline const QString ApplicationTitle = QStringLiteral("Kivrel");
