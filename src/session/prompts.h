#pragma once

#include "durable/progressreport.h"

#include <memory>
#include <optional>
#include <QString>

// How the program asks the user: its modal boxes, the file-open dialog and a read's progress.
// The dialogs implement it; tests implement it with a fake that records what was asked and
// answers from a script. The texts are the program's own fixed texts.
class Prompts
{
public:
    // Plain: caption the application title, no icon. Confirmation: "確認" with the question icon.
    // Information: "情報" with the information icon. Error: the application title, the stop icon.
    enum class Box { Plain, Confirmation, Information, Error };
    enum class Answer { Yes, No, Closed };

    virtual ~Prompts() = default;

    // A box with the one button "OK"; returns once it was closed. A description is not shown: it
    // is what a screen reader says after the text. An informative text shows under the text.
    virtual void message(Box box, const QString &text, const QString &description = {},
                         const QString &informativeText = {}) = 0;

    // "確認" with the question icon, "はい(&Y)" and "いいえ(&N)", the one given as the default
    // (Yes or No); Esc chooses No. The close box answers Closed.
    virtual Answer question(const QString &text, Answer defaultAnswer = Answer::Yes) = 0;

    // The file-open dialog; the chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> chooseCardTextFile() = 0;

    // The file dialog that reads a card into a running game, "カードを読み込む", its card texts
    // listed first, opened in startFolder. Without a dialog of its own it is the file-open dialog.
    virtual std::optional<QString> chooseCardToRead(const QString &startFolder)
    {
        Q_UNUSED(startFolder);
        return chooseCardTextFile();
    }

    // Starts reporting a read named by text. It shows, modal with Cancel, only once the read has
    // taken about half a second; it goes when the report is destroyed.
    virtual std::unique_ptr<ProgressReport> startProgress(const QString &text) = 0;
};
