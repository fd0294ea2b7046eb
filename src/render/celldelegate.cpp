#include "render/celldelegate.h"

#include "render/cardmodel.h"
#include "render/drawing.h"

#include <QPainter>
#include <QStyle>

CellDelegate::CellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void CellDelegate::paintNow(const QModelIndex &index, const CellPicture &picture)
{
    m_nowIndex = index;
    m_nowPicture = picture;
}

void CellDelegate::forgetPaintNow()
{
    m_nowIndex = QPersistentModelIndex();
}

CellPicture CellDelegate::pictureOf(const QModelIndex &index)
{
    if (index.data(CardModel::MarkedRole).toBool())
        return markedCellPicture();
    return ordinaryCellPicture(index.data(CardModel::LabelRole).toString());
}

const QFont &CellDelegate::labelFont(const QFont &gridFont) const
{
    if (!m_labelFont || m_labelFont->first != gridFont)
        m_labelFont.emplace(gridFont, fontWithLineHeight(gridFont, 16));
    return m_labelFont->second;
}

std::optional<CellPicture> CellDelegate::shownPicture(const QModelIndex &index) const
{
    if (m_nowIndex.isValid() && m_nowIndex == index)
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
                      labelFont(option.font));

    // Drawn here rather than by the style: some styles mark focus with a tint over the whole
    // cell, which would hide the cell's colours.
    if (focusedCurrent)
        paintDottedFocusRect(*painter, option.rect);
}

void CellDelegate::paintLabel(QPainter &painter, const QRect &rect, const QModelIndex &index,
                              const QFont &gridFont) const
{
    if (const auto picture = shownPicture(index))
        paintCellLabel(painter, rect, picture->disc, picture->label, labelFont(gridFont));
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
