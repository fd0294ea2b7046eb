#pragma once

#include "app/dialogs.h"

#include <deque>
#include <functional>
#include <QStringList>

// Answers the window's boxes from a script and records what was shown, so no test meets a modal
// loop. Each entry of shown is "<kind>: <text>".
class FakeDialogs : public Dialogs
{
public:
    std::deque<WindowInterface::Answer> answers; // for YesNo dialogs; No when it runs out
    std::optional<QString> chosenFile;           // the file-open dialog's answer
    std::function<void(const QString &)> onMessage;
    QStringList shown;

    WindowInterface::Answer messageDialog(WindowInterface::DialogKind kind, const QString &text,
                                          WindowInterface::Buttons buttons) override
    {
        shown << (kind == WindowInterface::DialogKind::Confirmation ? QStringLiteral("確認: ")
                                                                    : QStringLiteral("情報: ")) +
                     text;
        if (buttons == WindowInterface::Buttons::Ok)
            return WindowInterface::Answer::Ok;
        if (answers.empty())
            return WindowInterface::Answer::No;
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void showMessage(const QString &text) override
    {
        shown << QStringLiteral("message: ") + text;
        if (onMessage)
            onMessage(text);
    }

    std::optional<QString> chooseCardTextFile() override
    {
        shown << QStringLiteral("open");
        return chosenFile;
    }

    void showError(const QString &text) override { shown << QStringLiteral("error: ") + text; }
};
