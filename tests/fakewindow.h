#pragma once

#include "card/card.h"
#include "card/cardfile.h"
#include "card/windowinterface.h"

#include <deque>
#include <initializer_list>
#include <optional>
#include <QList>
#include <QString>
#include <string>
#include <vector>

// Records every call the core makes of the window and answers dialogs from a script.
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

    std::string entry;
    std::string panels[2];
    std::vector<Paint> paints;
    int bingos = 0;
    QStringList messages;
    std::vector<Dialog> dialogs;
    std::deque<Answer> answers; // given in order; Ok once they run out
    std::optional<QString> chosenFile;
    int fileDialogs = 0;

    std::string entryText() const override { return entry; }
    void setPanelText(Panel panel, const std::string &text) override { panels[int(panel)] = text; }
    void paintCellNow(int column, int row, Rgb fill, Rgb disc, const std::string &label) override
    {
        paints.push_back({column, row, fill, disc, label});
    }
    void playCelebration() override { ++bingos; }
    void showMessage(const QString &text) override { messages << text; }
    Answer messageDialog(DialogKind kind, const QString &text, Buttons buttons) override
    {
        dialogs.push_back({kind, text, buttons});
        if (answers.empty())
            return Answer::Ok;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<QString> chooseCardTextFile() override
    {
        ++fileDialogs;
        return chosenFile;
    }

    QStringList dialogTexts() const
    {
        QStringList texts;
        for (const auto &dialog : dialogs)
            texts << dialog.text;
        return texts;
    }
};

// A card written as nine row texts in the card file's form, "|   3|  15| ** |…".
inline Card cardFromRows(const std::vector<std::string> &rows)
{
    Card card;
    for (int row = 0; row < Card::Size && std::size_t(row) < rows.size(); ++row)
        for (int column = 0; column < Card::Size; ++column)
            card.setCell(column, row, std::string(cellField(rows[std::size_t(row)], column)));
    return card;
}

// Shows a card in the same form, for comparing whole cards in one assertion.
inline QStringList rowsOf(const Card &card)
{
    QStringList rows;
    for (int row = 0; row < Card::Size; ++row) {
        QString text;
        for (int column = 0; column < Card::Size; ++column)
            text += "|" + QString::fromLatin1(card.cell(column, row).c_str());
        rows << text + "|";
    }
    return rows;
}
