#pragma once

#include "check/pattern.h"

#include <functional>
#include <optional>
#include <QString>
#include <utility>
#include <vector>

// The pattern in play and the player's own shapes, kept between runs. The shapes are one list in
// the user's configuration folder ("kivrel/kivrel.conf"), or in the settings file given; several
// Kivrels may share the file: each change to the shapes is merged into what the file holds at that
// moment. An own shape is kept with the card shape it is drawn for ("shape=5x5"); one kept without
// it is for 9 x 9, as every shape was before cards had other shapes. The pattern in play belongs to
// the game: where a state folder is set, it is kept for each card file in a state file beside the
// card's journal, so that two events in two Kivrels keep a pattern each; without one, it is the
// single setting of the settings file, which is also what a card with no pattern of its own starts
// with. What cannot be read is left out: a pattern in play that cannot be read is "1 列".
class PatternStore
{
public:
    // At most this many own shapes are read; the rest are skipped, said once on standard error.
    static constexpr int MaxOwnShapes = 1000;
    // A settings file larger than this is not read for shapes at all, nor written with them: no
    // file this program writes comes near it.
    static constexpr qint64 MaxSettingsSize = 1024 * 1024;

    PatternStore();
    explicit PatternStore(const QString &fileName);
    ~PatternStore();

    // The single pattern setting of the settings file, "1 列" where none is kept.
    Pattern patternInPlay() const;
    // False where the settings file cannot be written.
    bool setPatternInPlay(const Pattern &pattern);

    // Where the pattern of each card file is kept: the folder of the card journals; empty, as
    // at first, keeps none.
    void setStateFolder(const QString &folder) { m_stateFolder = folder; }
    QString stateFolder() const { return m_stateFolder; }
    // The pattern kept for the card file at cardFilePath (absolute); nothing where none is kept,
    // no state folder is set, or the state file cannot be read.
    std::optional<Pattern> cardPattern(const QString &cardFilePath) const;
    // The pattern a game whose first card file is cardFilePath starts with: the card's own, else
    // the single setting.
    Pattern startingPattern(const QString &cardFilePath) const;
    // Keeps pattern for the card file at cardFilePath: in its state file where a state folder is
    // set, else as the single setting. False where it cannot be written.
    bool setCardPattern(const QString &cardFilePath, const Pattern &pattern);

    // The player's own shapes, in the order made, as the file holds them now.
    std::vector<Pattern> ownShapes();
    // Keeps shapes as the player's own: what changed since ownShapes() last gave them (shapes
    // added, changed or removed, by name) is applied to what the file holds now, under a lock
    // beside the file (its name and ".shapes.lock"), so that another Kivrel's shapes stay and a
    // shape removed there does not come back. Entries this version cannot read stay as they
    // are; entries past the first MaxOwnShapes go. False where the file cannot be written, is
    // too large, or the lock cannot be had.
    bool setOwnShapes(const std::vector<Pattern> &shapes);

    // Called once, the first time a change cannot be kept, with what to tell the user.
    void setOnNotKept(std::function<void(const QString &text)> onNotKept);

    QString fileName() const { return m_fileName; }

    // Whether a box tells every verdict; on unless turned off.
    bool verdictBoxes() const;
    void setVerdictBoxes(bool boxes);

private:
    // Says, the first time only, that a change cannot be kept in fileName (by default the
    // settings file); returns kept.
    bool reportUnlessKept(bool kept, const QString &fileName = {});

    QString m_fileName;
    QString m_stateFolder;
    // Each own shape as ownShapes() last gave it: its name, and its cells and card shape as
    // written.
    std::vector<std::pair<QString, QString>> m_seen;
    std::function<void(const QString &)> m_onNotKept;
    bool m_notKeptSaid = false;
};

// A shape's cells as nine rows of "#" (a cell of it) and "." from the top, each row from the left,
// joined by "/"; and back, nothing for a text that is not that.
QString shapeText(const CellMask &cells);
std::optional<CellMask> shapeFromText(const QString &text);
