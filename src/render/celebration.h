#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QPainter;
class QWidget;

// The win celebration: five frames, one for each letter of "BINGO", each the letter on a white
// disc over a field of a random shade of red, standing for a frame time (a second), then the
// fifth frame's plain field. The frames are drawn on the canvas widget by its own paintEvent,
// through paint(); the canvas's visible children cover them. A timer turns the frames: nothing
// waits, and the event loop runs all along.
class Celebration : public QObject
{
    Q_OBJECT

public:
    explicit Celebration(QWidget &canvas,
                         std::chrono::milliseconds frameTime = std::chrono::seconds(1));
    ~Celebration() override;

    // Starts a celebration and returns at once; once its five frames have shown, finished is
    // called while its plain field still shows. One started while another plays goes first: the
    // other stands still until the new one's finished has returned, then plays on from its letter.
    void play(std::function<void()> finished);
    bool isPlaying() const { return !m_runs.empty(); }

    // Draws the frame that shows now, if any. The field spans the canvas's outer size from its
    // client origin, with the disc at that size's centre. Where the letter's line would leave
    // inSight (the part of the canvas its children leave in sight, if given), the disc and the
    // letter move up or down just enough to keep it there, or to centre it where inSight is lower
    // than the line: a short window shows its letters whole.
    void paint(QPainter &painter, const QRect &inSight = {}) const;

signals:
    // A letter's frame shows now, on the screen with the canvas's next paint.
    void letterShown();
    // The last celebration is over: the canvas is bare again.
    void ended();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct Run {
        int id;
        QSize outer;
        std::vector<QColor> fields; // one for each letter
        int letter = 0;             // the letter shown, 0 to 4; 5 once the letters are over
        std::function<void()> finished;
    };

    void showLetter(const Run &run);
    void showPlainField(const Run &run);
    // The run on top is over: its finished is called, then the one below it plays on.
    void finishTop();

    QWidget &m_canvas;
    std::chrono::milliseconds m_frameTime;
    std::optional<QFont> m_letterFont;
    std::vector<Run> m_runs; // the one playing last
    int m_nextId = 0;
    QBasicTimer m_timer;
    struct Frame {
        QSize outer;
        QColor field;
        QColor disc;
        QString letter;
    };
    std::optional<Frame> m_frame;
};
