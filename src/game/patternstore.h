#pragma once

#include "check/pattern.h"

#include <memory>
#include <QString>
#include <vector>

class QSettings;

// The pattern in play and the player's own shapes, kept between runs in the user's configuration
// folder ("kivrel/kivrel.conf"), or in the settings file given. What cannot be read is left out:
// a pattern in play that cannot be read is "1 列".
class PatternStore
{
public:
    PatternStore();
    explicit PatternStore(const QString &fileName);
    ~PatternStore();

    Pattern patternInPlay() const;
    void setPatternInPlay(const Pattern &pattern);

    // The player's own shapes, in the order made.
    std::vector<Pattern> ownShapes() const;
    void setOwnShapes(const std::vector<Pattern> &shapes);

    // Whether a box tells every verdict; on unless turned off.
    bool verdictBoxes() const;
    void setVerdictBoxes(bool boxes);

private:
    std::unique_ptr<QSettings> m_settings;
};

// A shape's cells as nine rows of "#" (a cell of it) and "." from the top, each row from the left,
// joined by "/"; and back, nothing for a text that is not that.
QString shapeText(const CellMask &cells);
std::optional<CellMask> shapeFromText(const QString &text);
