#include "render/celebration.h"

#include "render/drawing.h"

#include <chrono>
#include <QPainter>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QWidget>

namespace
{

constexpr int DiscRadius = 96;
constexpr int LetterLineHeight = 96;

// A seed from the clock's nanoseconds, so every celebration plays its own colours.
QRandomGenerator generatorSeededFromClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds =
        quint64(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    const quint32 seed[] = {quint32(nanoseconds), quint32(nanoseconds >> 32)};
    return QRandomGenerator(std::begin(seed), std::end(seed));
}

} // namespace

Celebration::Celebration(QWidget &canvas, WaitFunction wait)
    : m_canvas(canvas), m_wait(std::move(wait))
{
}

void Celebration::play(const std::function<void()> &congratulate)
{
    // The letter's font is found when it is first needed, not at start-up.
    if (!m_letterFont)
        m_letterFont = fontWithLineHeight(m_canvas.font(), LetterLineHeight);
    const QSize outer = m_canvas.frameGeometry().size();
    QRandomGenerator generator = generatorSeededFromClock();

    // Should the celebration stop part-way, the bare canvas shows its background, as after any
    // repaint.
    const auto bare = qScopeGuard([this] {
        m_frame.reset();
        m_canvas.update();
    });
    for (const QChar letter : QStringLiteral("BINGO")) {
        const QColor field(int(generator.bounded(255)), 0, 0); // 0..254: never full red
        show({outer, field, QColor(Qt::white), QString(letter)});
        m_wait(1, 0);
        // The disc in the field's colour takes disc and letter away. The whole frame is set
        // again: a celebration nested in the wait has dropped this one's.
        show({outer, field, field, {}});
    }
    congratulate();
}

void Celebration::show(const Frame &frame)
{
    m_frame = frame;
    m_canvas.update();
}

void Celebration::paint(QPainter &painter) const
{
    if (!m_frame)
        return;
    const Frame &frame = *m_frame;
    const int cx = frame.outer.width() / 2;
    const int cy = frame.outer.height() / 2;
    painter.fillRect(QRect(QPoint(0, 0), frame.outer), frame.field);
    drawDisc(cx, cy, DiscRadius, frame.disc, painter);
    painter.setFont(*m_letterFont);
    // Black on the white disc whatever the desktop's colours.
    painter.setPen(QColor(Qt::black));
    drawOpaqueText(painter, QPoint(cx - 28, cy - 48), frame.letter, frame.disc);
}

void Celebration::drawDisc(int x, int y, int radius, const QColor &colour, QPainter &painter)
{
    fillInscribedEllipse(painter, QRect(x - radius, y - radius, 2 * radius, 2 * radius), colour);
}
