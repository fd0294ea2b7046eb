#pragma once

#include "card/windowinterface.h"

#include <deque>
#include <memory>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

// A window for the core that records every call it gets and answers dialogs from a script.
class FakeWindow : public WindowInterface
{
public:
    struct Paint {
        int column;
        int row;
        Rgb fill;
        Rgb disc;
        std::string label;
    };
    struct Dialog {
        DialogKind kind;
        QString text;
        Buttons buttons;
    };

    // What the window is set up with.
    void setEntry(std::string text) { m_entry = std::move(text); }
    // The answers to the next dialogs, in order; Ok once they run out.
    void setAnswers(const QList<Answer> &answers)
    {
        m_answers.assign(answers.begin(), answers.end());
    }
    // The file-open dialog's answer; nothing cancels it.
    void setChosenFile(std::optional<QString> path) { m_chosenFile = std::move(path); }

    // What the core did with it.
    const std::string &panelText(Panel panel) const { return m_panels[int(panel)]; }
    const std::vector<Paint> &paints() const { return m_paints; }
    int celebrations() const { return m_celebrations; }
    const QStringList &messages() const { return m_messages; }
    const std::vector<Dialog> &dialogs() const { return m_dialogs; }
    QStringList dialogTexts() const
    {
        QStringList texts;
        for (const auto &dialog : m_dialogs)
            texts << dialog.text;
        return texts;
    }
    int fileDialogs() const { return m_fileDialogs; }
    // The texts of the progress reports started, and how far each report got (done of total).
    const QStringList &progressTexts() const { return m_progressTexts; }
    const std::vector<std::pair<qint64, qint64>> &progressSteps() const { return m_progressSteps; }
    // The user cancels a read at its report's call number calls (counted from 1); 0 never.
    void setCancelAtCall(int calls) { m_cancelAtCall = calls; }

    // Forgets the calls recorded so far; the entry, the panel texts and the answers stay.
    void clearCalls()
    {
        m_paints.clear();
        m_celebrations = 0;
        m_messages.clear();
        m_dialogs.clear();
        m_fileDialogs = 0;
        m_progressTexts.clear();
        m_progressSteps.clear();
    }

    std::string entryText() const override { return m_entry; }
    void setPanelText(Panel panel, const std::string &text) override
    {
        m_panels[int(panel)] = text;
    }
    void paintCellNow(int column, int row, Rgb fill, Rgb disc, const std::string &label) override
    {
        m_paints.push_back({column, row, fill, disc, label});
    }
    void playCelebration() override { ++m_celebrations; }
    void showMessage(const QString &text) override { m_messages << text; }
    Answer messageDialog(DialogKind kind, const QString &text, Buttons buttons) override
    {
        m_dialogs.push_back({kind, text, buttons});
        if (m_answers.empty())
            return Answer::Ok;
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    std::optional<QString> chooseCardTextFile() override
    {
        ++m_fileDialogs;
        return m_chosenFile;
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
        explicit Report(FakeWindow &window) : m_window(window) {}
        bool advance(qint64 done, qint64 total) override
        {
            m_window.m_progressSteps.emplace_back(done, total);
            return ++m_calls != m_window.m_cancelAtCall;
        }

    private:
        FakeWindow &m_window;
        int m_calls = 0;
    };

    std::string m_entry;
    std::deque<Answer> m_answers;
    std::optional<QString> m_chosenFile;

    std::string m_panels[2];
    std::vector<Paint> m_paints;
    int m_celebrations = 0;
    QStringList m_messages;
    std::vector<Dialog> m_dialogs;
    int m_fileDialogs = 0;
    QStringList m_progressTexts;
    std::vector<std::pair<qint64, qint64>> m_progressSteps;
    int m_cancelAtCall = 0;
};
