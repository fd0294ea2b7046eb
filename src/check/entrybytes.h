#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

class Card;

// The entry field's text as the check reads it: code page 932 bytes as toCp932ByWidth converts
// them, except that a circled number "㉑" to "㊿", which the code page lacks, becomes its digits
// ("21" to "50"). Beside a digit, another circled number or a mark that belongs to it, it is
// converted as any other character the code page lacks, so that no two numbers run together.
// "①" to "⑳" are the code page's own characters; the check reads them.
std::string entryBytes(QStringView entry);

// entry without the fields that the check reads as number on card, each with one separator (see
// editsWithout()), the rest as typed: so that the next check does not mark number again. entry
// as it is where it holds none, or where a field would end inside a character that the code page
// lacks.
QString entryWithoutNumber(QStringView entry, std::string_view number, const Card &card);
