#include "render/celebration.h"

#include "render/drawing.h"

#include <algorithm>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimerEvent>
#include <QWidget>

namespace
{

constexpr int DiscRadius = 96;
constexpr int LetterLineHeight = 96;
const QString Letters = QStringLiteral("BINGO");

// A seed from the clock's nanoseconds, so every celebration plays its own colours.
QRandomGenerator generatorSeededFromClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds =
        quint64(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    const quint32 seed[] = {quint32(nanoseconds), quint32(nanoseconds >> 32)};
    return QRandomGenerator(std::begin(seed), std::end(seed));
}

// The disc of the given radius about (x, y), edge and inside in colour.
void drawDisc(int x, int y, int radius, const QColor &colour, QPainter &painter)
{
    fillInscribedEllipse(painter, QRect(x - radius, y - radius, 2 * radius, 2 * radius), colour);
}

} // namespace

Celebration::Celebration(QWidget &canvas, std::chrono::milliseconds frameTime)
    : m_canvas(canvas), m_frameTime(frameTime)
{
}

Celebration::~Celebration() = default;

void Celebration::play(std::function<void()> finished)
{
    // The letter's font is found when it is first needed, not at start-up.
    if (!m_letterFont)
        m_letterFont = fontWithLineHeight(m_canvas.font(), LetterLineHeight);
    QRandomGenerator generator = generatorSeededFromClock();
    Run run{m_nextId++, m_canvas.frameGeometry().size(), {}, 0, std::move(finished)};
    for (qsizetype i = 0; i < Letters.size(); ++i)
        run.fields.emplace_back(int(generator.bounded(255)), 0, 0); // 0..254: never full red
    m_runs.push_back(std::move(run));
    showLetter(m_runs.back());
    m_timer.start(int(m_frameTime.count()), this);
    emit letterShown();
}

void Celebration::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return QObject::timerEvent(event);
    Run &run = m_runs.back();
    ++run.letter;
    if (run.letter < Letters.size()) {
        // The disc in the field's colour takes disc and letter away; the next letter follows at
        // once, so only the letters are seen.
        showLetter(run);
        emit letterShown();
        return;
    }
    m_timer.stop();
    showPlainField(run);
    finishTop();
}

void Celebration::finishTop()
{
    const int id = m_runs.back().id;
    // Moved out first: finished may show a box whose event loop starts other celebrations.
    const std::function<void()> finished = std::move(m_runs.back().finished);
    if (finished)
        finished();
    std::erase_if(m_runs, [id](const Run &run) { return run.id == id; });
    if (m_runs.empty()) {
        m_frame.reset();
        m_canvas.update();
        emit ended();
        return;
    }
    // The celebration below plays on with the letter it showed.
    showLetter(m_runs.back());
    m_timer.start(int(m_frameTime.count()), this);
}

void Celebration::showLetter(const Run &run)
{
    const qsizetype letter = std::min<qsizetype>(run.letter, Letters.size() - 1);
    m_frame = Frame{run.outer, run.fields[std::size_t(letter)], QColor(Qt::white),
                    QString(Letters[letter])};
    m_canvas.update();
}

void Celebration::showPlainField(const Run &run)
{
    const QColor &field = run.fields.back();
    m_frame = Frame{run.outer, field, field, {}};
    m_canvas.update();
}

void Celebration::paint(QPainter &painter, const QRect &inSight) const
{
    if (!m_frame)
        return;
    const Frame &frame = *m_frame;
    const int cx = frame.outer.width() / 2;
    int cy = frame.outer.height() / 2;
    if (inSight.isValid()) {
        const int half = LetterLineHeight / 2;
        if (inSight.height() < LetterLineHeight)
            cy = inSight.top() + inSight.height() / 2;
        else
            cy = std::clamp(cy, inSight.top() + half, inSight.bottom() + 1 - half);
    }
    painter.fillRect(QRect(QPoint(0, 0), frame.outer), frame.field);
    drawDisc(cx, cy, DiscRadius, frame.disc, painter);
    painter.setFont(*m_letterFont);
    // Black on the white disc whatever the desktop's colours.
    painter.setPen(QColor(Qt::black));
    drawOpaqueText(painter, QPoint(cx - 28, cy - 48), frame.letter, frame.disc);
}
