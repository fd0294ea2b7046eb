#pragma once

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class Card;

// The bytes of a card journal: the header line "kivrel card journal 2", then the card file's path
// (UTF-8), the 81 cell texts and the 81 kept texts in entry order, each as a record
// "<length>:<bytes>\n", then "end\n". Cells are code page 932 bytes and may hold any byte,
// newlines and colons included; the length says where each ends. A card of another shape than
// 9 x 9 has the header "kivrel card journal 3" and its shape, "<rows>x<columns>", as a record
// after the path.
QByteArray encodeJournal(const QString &cardFilePath, const Card &card);

// The card of a whole journal written for cardFilePath; nothing for a journal of another card
// file, a truncated or damaged one, or any other bytes. A journal of the first version
// ("kivrel card journal 1") has no kept texts: each cell's kept text is the cell.
std::optional<Card> decodeJournal(QByteArrayView bytes, const QString &cardFilePath);

// No journal is longer: 81 cells of a card file or a card text file take a few hundred bytes.
inline constexpr qsizetype MaxJournalSize = 1024 * 1024;
