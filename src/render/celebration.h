#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

class QPainter;
class QWidget;

// The win celebration: five frames, one for each letter of "BINGO", each the letter on a white
// disc over a field of a random shade of red, standing for a second. The frames are drawn on the
// canvas widget by its own paintEvent, through paint(); the canvas's visible children cover them.
class Celebration
{
public:
    // How the celebration waits between its frames: waitSeconds, or a stand-in in tests.
    using WaitFunction = std::function<void(std::uint16_t seconds, std::uint16_t milliseconds)>;

    Celebration(QWidget &canvas, WaitFunction wait);

    // Plays the five frames, then calls congratulate while the fifth frame's plain field still
    // shows; the canvas is bare again once this returns, also after an exception.
    void play(const std::function<void()> &congratulate);

    // Draws the frame that shows now, if any. The field spans the canvas's outer size from its
    // client origin, with the disc at that size's centre.
    void paint(QPainter &painter) const;

private:
    struct Frame {
        QSize outer;
        QColor field;
        QColor disc;
        QString letter;
    };

    // The disc of the given radius about (x, y), edge and inside in colour.
    static void drawDisc(int x, int y, int radius, const QColor &colour, QPainter &painter);
    void show(const Frame &frame);

    QWidget &m_canvas;
    WaitFunction m_wait;
    std::optional<QFont> m_letterFont;
    std::optional<Frame> m_frame;
};
