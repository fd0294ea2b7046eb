#pragma once

#include "check/pattern.h"

#include <functional>
#include <QString>
#include <utility>
#include <vector>

// The pattern in play and the player's own shapes, kept between runs in the user's configuration
// folder ("kivrel/kivrel.conf"), or in the settings file given. What cannot be read is left out:
// a pattern in play that cannot be read is "1 列". Several Kivrels may share the file: each
// change to the shapes is merged into what the file holds at that moment. An own shape is kept
// with the card shape it is drawn for ("shape=5x5"), in the one list of every shape; one kept
// without it is for 9 x 9, as every shape was before cards had other shapes.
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

    Pattern patternInPlay() const;
    // False where the settings file cannot be written.
    bool setPatternInPlay(const Pattern &pattern);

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
    // Says, the first time only, that a change cannot be kept; returns kept.
    bool reportUnlessKept(bool kept);

    QString m_fileName;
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
