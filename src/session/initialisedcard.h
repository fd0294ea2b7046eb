#pragma once

#include "cardfile/cardfile.h"
#include "durable/durablefile.h"

#include <optional>
#include <QString>

// The card file that an initialise replaced, kept in the state folder as
// "card-<hash>.initialised" beside the card's journal, so that the next start can give the card
// back. One copy is kept for each card file; an empty state folder keeps none. A copy holds the
// card file's own values only (CardFile::ownValuesText), a few kilobytes.

// No copy that this program keeps is larger; a larger one is none of its own.
inline constexpr qint64 MaxInitialisedCardSize = 1024 * 1024;

// Keeps the card file of dir as it is now, durably, when it holds a card; else removes the copy
// kept before. False, with the reason in error, when the copy could not be written.
bool keepInitialisedCard(const QString &stateFolder, const QString &dir, FileSystem &files,
                         QString *error);

// The card file kept for dir, when a copy holding a card is there. A copy larger than
// MaxInitialisedCardSize is not read, and said once on standard error; it stays where it is.
std::optional<CardFile> readInitialisedCard(const QString &stateFolder, const QString &dir);

// Removes the copy kept for dir, if any.
void removeInitialisedCard(const QString &stateFolder, const QString &dir, FileSystem &files);
