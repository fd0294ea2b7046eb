/*
 * Draws the cells of a card as a grid, and either cycles through several pictures or lets the
 * player edit one. m_pictures holds the masks, m_picture the index of the current one, and m_cells
 * the copy that painting and editing work on. setCells() and showPattern() replace all three and
 * let updateTurns() decide whether the timer runs. Clicks and Space end in toggle(), which reduces
 * the pictures to the edited one and emits cellsEdited().
 */
#include "dialogs/patternpreview.h"

#include <algorithm>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace
{

constexpr int CellSize = 18;

} // namespace

PatternPreview::PatternPreview(QWidget *parent) : QWidget(parent), m_turns(new QTimer(this))
{
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("役の形"));
    m_turns->setInterval(WayTime);
    connect(m_turns, &QTimer::timeout, this, &PatternPreview::showNextPicture);
}

QSize PatternPreview::sizeFor(CardShape shape)
{
    // Neighbouring cells share a border line, and the one extra pixel closes the last: 9 columns
    // take 9 * 18 + 1 = 163 pixels.
    return {shape.columns * CellSize + 1, shape.rows * CellSize + 1};
}

QSize PatternPreview::sizeHint() const
{
    return sizeFor(m_shape);
}

// Cells cut off here are gone: a larger shape set later does not bring them back until the pattern
// is shown again.
void PatternPreview::setCardShape(CardShape shape)
{
    m_shape = shape;
    for (CellMask &picture : m_pictures)
        picture &= cellsOfShape(shape);
    m_cells &= cellsOfShape(shape);
    // The current cell starts in the middle of the card.
    m_currentColumn = shape.columns / 2;
    m_currentRow = shape.rows / 2;
    setFixedSize(sizeHint());
    update();
}

void PatternPreview::setCells(const CellMask &cells)
{
    m_pictures = {cells & cellsOfShape(m_shape)};
    m_picture = 0;
    m_cells = m_pictures.front();
    updateTurns(isVisible());
    update();
}

// The fallback passed to value_or() is worked out on every call, so oneLinePattern() has to apply
// to whatever shape is set.
void PatternPreview::showPattern(const Pattern &pattern)
{
    // The pattern's ways as a card of this shape plays them; where it does not apply to the shape,
    // the card counts one line, and that is what shows.
    const Pattern shown =
        patternOnShape(pattern, m_shape).value_or(*patternOnShape(oneLinePattern(), m_shape));
    const std::size_t ways = shown.ways.size();
    // Kept between 1 and the number of ways. Without any ways it is 0, and the loop below still
    // makes one empty picture, so front() has something to return.
    const std::size_t needed = std::min(std::size_t(std::max(shown.needed, 1)), ways);
    std::vector<CellMask> pictures;
    // With 5 ways and 2 needed, the pictures show ways 0+1, 1+2, 2+3, 3+4 and 4+0; with 5 needed
    // there is just one.
    for (std::size_t first = 0; first < (needed < ways ? ways : 1); ++first) {
        CellMask picture;
        for (std::size_t way = 0; way < needed; ++way)
            picture |= shown.ways[(first + way) % ways];
        pictures.push_back(picture & cellsOfShape(m_shape));
    }
    m_pictures = std::move(pictures);
    m_picture = 0;
    m_cells = m_pictures.front();
    updateTurns(isVisible());
    update();
}

bool PatternPreview::isTakingTurns() const
{
    return m_turns->isActive();
}

void PatternPreview::showNextPicture()
{
    if (m_pictures.size() < 2)
        return;
    m_picture = (m_picture + 1) % m_pictures.size();
    m_cells = m_pictures[m_picture];
    update();
}

// Starting a running timer restarts it, so a newly loaded first picture gets its full time. Hiding
// keeps m_picture, and the turns go on from there when shown again.
void PatternPreview::updateTurns(bool shown)
{
    // A timer only while someone can see it: none for a hidden dialog.
    if (m_pictures.size() > 1 && shown)
        m_turns->start();
    else
        m_turns->stop();
}

void PatternPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTurns(true);
}

void PatternPreview::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTurns(false);
}

void PatternPreview::setEditable(bool editable)
{
    m_editable = editable;
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(editable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

QRect PatternPreview::cellRect(int column, int row) const
{
    // One pixel wider than the step, to take in the border shared with the next cell: column 0
    // covers x 0 to 18, column 1 starts at 18.
    return {column * CellSize, row * CellSize, CellSize + 1, CellSize + 1};
}

void PatternPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colours = palette();
    painter.setPen(colours.color(QPalette::Mid));
    for (int column = 0; column < m_shape.columns; ++column)
        for (int row = 0; row < m_shape.rows; ++row) {
            const bool inShape = m_cells.test(std::size_t(Card::index(column, row)));
            painter.setBrush(colours.color(inShape ? QPalette::Highlight : QPalette::Base));
            // A one-pixel outline is drawn one pixel beyond the rectangle's width and height,
            // hence the reduction.
            painter.drawRect(cellRect(column, row).adjusted(0, 0, -1, -1));
        }
    if (m_editable && hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colours.color(QPalette::Text), 2));
        painter.drawRect(cellRect(m_currentColumn, m_currentRow).adjusted(2, 2, -2, -2));
    }
}

void PatternPreview::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int column = at.x() / CellSize;
    const int row = at.y() / CellSize;
    // The signs are tested on the pixels because division rounds toward zero: x = -5 would give
    // column 0. The closing border falls outside, as 162 / 18 = 9 on 9 columns.
    if (!m_editable || event->button() != Qt::LeftButton || at.x() < 0 || at.y() < 0 ||
        !m_shape.contains(column, row))
        return QWidget::mousePressEvent(event);
    m_currentColumn = column;
    m_currentRow = row;
    toggle(column, row);
}

void PatternPreview::keyPressEvent(QKeyEvent *event)
{
    if (!m_editable)
        return QWidget::keyPressEvent(event);
    const auto move = [&](int columns, int rows) {
        // The current cell stops at the edges and does not wrap round.
        m_currentColumn = std::clamp(m_currentColumn + columns, 0, m_shape.columns - 1);
        m_currentRow = std::clamp(m_currentRow + rows, 0, m_shape.rows - 1);
        update();
    };
    switch (event->key()) {
    case Qt::Key_Left:
        return move(-1, 0);
    case Qt::Key_Right:
        return move(1, 0);
    case Qt::Key_Up:
        return move(0, -1);
    case Qt::Key_Down:
        return move(0, 1);
    case Qt::Key_Space:
        return toggle(m_currentColumn, m_currentRow);
    default:
        // The base class ignores the key, which lets it travel on to the dialog.
        return QWidget::keyPressEvent(event);
    }
}

void PatternPreview::toggle(int column, int row)
{
    m_cells.flip(std::size_t(Card::index(column, row)));
    // With a single picture left, showNextPicture() returns at once and cannot overwrite the edit.
    m_pictures = {m_cells};
    update();
    // Emitted last, as listeners read the new state through cells().
    emit cellsEdited();
}
