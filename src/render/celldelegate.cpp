#include "render/celldelegate.h"

#include "render/cardmodel.h"

#include <QPainter>
#include <QStyle>

CellDelegate::CellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void CellDelegate::paintNow(const QModelIndexList &indexes, const CellPicture &picture)
{
    m_nowIndexes = QList<QPersistentModelIndex>(indexes.begin(), indexes.end());
    m_nowPicture = picture;
}

void CellDelegate::forgetPaintNow()
{
    m_nowIndexes.clear();
}

CellPicture CellDelegate::pictureOf(const QModelIndex &index)
{
    if (index.data(CardModel::MarkedRole).toBool())
        return markedCellPicture();
    return ordinaryCellPicture(index.data(CardModel::LabelRole).toString());
}

void CellDelegate::setLabels(const QStringList &labels)
{
    m_labels = labels;
}

const LabelLayout &CellDelegate::labelLayout(const QFont &gridFont, int cellSize) const
{
    if (!m_fitted || m_fitted->gridFont != gridFont || m_fitted->cellSize != cellSize ||
        m_fitted->labels != m_labels)
        m_fitted =
            FittedLabels{gridFont, cellSize, m_labels, fitLabels(gridFont, cellSize, m_labels)};
    return m_fitted->layout;
}

std::optional<CellPicture> CellDelegate::shownPicture(const QModelIndex &index) const
{
    if (index.isValid() && m_nowIndexes.contains(index))
        return m_nowPicture;
    if (m_cardShown)
        return pictureOf(index);
    return std::nullopt;
}

void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    // The view marks the current cell of a focused grid with HasFocus; that cell is drawn like an
    // unselected one, under its focus rectangle.
    const bool focusedCurrent = option.state.testFlag(QStyle::State_HasFocus);
    const bool highlighted = option.state.testFlag(QStyle::State_Selected) && !focusedCurrent;
    painter->fillRect(
        option.rect,
        option.palette.color(QPalette::Active, highlighted ? QPalette::Highlight : QPalette::Base));

    if (const auto picture = shownPicture(index))
        paintCellLook(*painter, option.rect, picture->fill, picture->disc, picture->label,
                      labelLayout(option.font, option.rect.width()));

    // Drawn here rather than by the style: some styles mark focus with a tint over the whole
    // cell, which would hide the cell's colours.
    if (focusedCurrent)
        paintDottedFocusRect(*painter, option.rect);
}

void CellDelegate::paintLabel(QPainter &painter, const QRect &rect, const QModelIndex &index,
                              const QFont &gridFont) const
{
    if (const auto picture = shownPicture(index))
        paintCellLabel(painter, rect, picture->disc, picture->label,
                       labelLayout(gridFont, rect.width()));
}

void CellDelegate::paintDottedFocusRect(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::black));
    const auto dot = [&](int x, int y) { painter.drawRect(x, y, 1, 1); };
    // Every other pixel of the outline, counted around it from the top-left corner.
    for (int x = rect.left(); x <= rect.right(); x += 2) {
        dot(x, rect.top());
        dot(x, rect.bottom());
    }
    for (int y = rect.top() + 2; y < rect.bottom(); y += 2) {
        dot(rect.left(), y);
        dot(rect.right(), y);
    }
    painter.restore();
}
