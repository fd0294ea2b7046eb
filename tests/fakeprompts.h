#pragma once

#include "session/prompts.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <utility>
#include <vector>

// Prompts for tests: records every box, file dialog and progress report it is asked for, and
// answers questions from a script. A question the script does not answer fails the test; a box
// with only "OK" uses up no answer.
//
// Each entry of shown is "question: <text>", "confirmation: <text>", "information: <text>",
// "message: <text>" (the plain box), "error: <text>" or "open" (the file-open dialog).
class FakePrompts : public Prompts
{
public:
    std::deque<Answer> answers;        // the answers to the next questions, in order
    std::optional<QString> chosenFile; // the file-open dialog's answer; nothing cancels it
    std::function<void(const QString &)> onMessage; // runs inside each plain box
    QStringList shown;

    void setAnswers(const QList<Answer> &script) { answers.assign(script.begin(), script.end()); }

    // The texts of the questions and of the confirmation and information boxes, in order.
    QStringList dialogTexts() const { return textsOf({"question", "confirmation", "information"}); }
    // The texts of the plain boxes.
    QStringList messages() const { return textsOf({"message"}); }
    int fileDialogs() const { return int(shown.count(QStringLiteral("open"))); }
    // The texts of the progress reports started, and how far each report got (done of total).
    const QStringList &progressTexts() const { return m_progressTexts; }
    const std::vector<std::pair<qint64, qint64>> &progressSteps() const { return m_progressSteps; }
    // The user cancels a read at its report's call number calls (counted from 1); 0 never.
    void setCancelAtCall(int calls) { m_cancelAtCall = calls; }

    // Forgets what was shown so far; the script stays.
    void clearShown()
    {
        shown.clear();
        m_progressTexts.clear();
        m_progressSteps.clear();
    }

    QStringList descriptions;     // of every box that had one, in order
    QStringList informativeTexts; // of every box that had one, in order

    void message(Box box, const QString &text, const QString &description = {},
                 const QString &informativeText = {}) override
    {
        shown << QStringLiteral("%1: %2").arg(QLatin1String(nameOf(box)), text);
        if (!description.isEmpty())
            descriptions << description;
        if (!informativeText.isEmpty())
            informativeTexts << informativeText;
        if (box == Box::Plain && onMessage)
            onMessage(text);
    }

    // The default answer of each question asked, in order.
    QList<Answer> questionDefaults;

    Answer question(const QString &text, Answer defaultAnswer = Answer::Yes) override
    {
        shown << QStringLiteral("question: ") + text;
        questionDefaults << defaultAnswer;
        if (answers.empty()) {
            QTest::qFail(qPrintable(QStringLiteral("unscripted question: ") + text), __FILE__,
                         __LINE__);
            return Answer::Closed;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::optional<QString> chooseCardTextFile() override
    {
        shown << QStringLiteral("open");
        return chosenFile;
    }

    // The folder the last card-reading dialog was opened in.
    QString readDialogFolder;

    // The dialog that reads a card into a game; it answers as the file-open dialog.
    std::optional<QString> chooseCardToRead(const QString &startFolder) override
    {
        readDialogFolder = startFolder;
        return chooseCardTextFile();
    }

    std::unique_ptr<ProgressReport> startProgress(const QString &text) override
    {
        m_progressTexts << text;
        return std::make_unique<Report>(*this);
    }

private:
    class Report : public ProgressReport
    {
    public:
        explicit Report(FakePrompts &prompts) : m_prompts(prompts) {}
        bool advance(qint64 done, qint64 total) override
        {
            m_prompts.m_progressSteps.emplace_back(done, total);
            return ++m_calls != m_prompts.m_cancelAtCall;
        }

    private:
        FakePrompts &m_prompts;
        int m_calls = 0;
    };

    static const char *nameOf(Box box)
    {
        switch (box) {
        case Box::Plain:
            return "message";
        case Box::Confirmation:
            return "confirmation";
        case Box::Information:
            return "information";
        case Box::Error:
            break;
        }
        return "error";
    }

    QStringList textsOf(std::initializer_list<const char *> kinds) const
    {
        QStringList texts;
        for (const QString &entry : shown)
            for (const char *kind : kinds)
                if (entry.startsWith(QLatin1String(kind) + QLatin1String(": ")))
                    texts << entry.sliced(qsizetype(qstrlen(kind)) + 2);
        return texts;
    }

    QStringList m_progressTexts;
    std::vector<std::pair<qint64, qint64>> m_progressSteps;
    int m_cancelAtCall = 0;
};
