#include "card/cardsession.h"

#include "card/card.h"
#include "card/cardfile.h"
#include "card/cardimport.h"
#include "card/rowformat.h"
#include "card/saveddate.h"
#include "card/windowinterface.h"

#include <QDate>

void loadCardAtStartup(Card &card, WindowInterface &window, const QString &dir,
                       const QLocale &locale)
{
    const CardFile file = [&] {
        const auto progress = window.startProgress(
            QStringLiteral("%1 を読み込んでいます…").arg(resolveCardFile(dir, CardFileReadName)));
        return CardFile::read(dir, progress.get());
    }();
    if (!file.holdsCard()) {
        runCardImport(card, window);
        return;
    }
    for (int row = 0; row < Card::Size; ++row) {
        const std::string text = file.storedRowText(row);
        for (int column = 0; column < Card::Size; ++column)
            card.setCell(column, row, std::string(cellField(text, column)));
    }
    QDate saved = parseSavedDate(file.savedDateText(), locale);
    if (!saved.isValid())
        saved = QDate::currentDate();
    window.setPanelText(WindowInterface::Panel::Checked, statusText(saved, locale));
}

void closeCardFile(const Card &card, WindowInterface &window, const QString &dir,
                   const QLocale &locale)
{
    using Kind = WindowInterface::DialogKind;
    using Buttons = WindowInterface::Buttons;
    using Answer = WindowInterface::Answer;

    if (window.messageDialog(Kind::Confirmation, QStringLiteral("INIFILEに保存しますか？"),
                             Buttons::YesNo) == Answer::Yes) {
        saveCardFile(card, dir, locale);
        return;
    }
    if (window.messageDialog(Kind::Confirmation, QStringLiteral("INIFILEを初期化しますか？"),
                             Buttons::YesNo) == Answer::Yes) {
        initialiseCardFile(dir);
        return;
    }
    window.messageDialog(Kind::Information, QStringLiteral("INIFILEを変更しません。"), Buttons::Ok);
}
