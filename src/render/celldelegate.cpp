#include "render/celldelegate.h"

#include "render/cardmodel.h"
#include "render/drawing.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace
{
const QColor CellFill(255, 0, 0);
const QColor OrdinaryDisc(255, 255, 255);
const QColor MarkedDisc(0, 0, 0);
} // namespace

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
        return {CellFill, MarkedDisc, {}};
    return {CellFill, OrdinaryDisc, index.data(CardModel::LabelRole).toString()};
}

const QFont &CellDelegate::labelFont(const QFont &gridFont) const
{
    if (!m_labelFont || m_labelFont->first != gridFont)
        m_labelFont.emplace(gridFont, fontWithLineHeight(gridFont, 16));
    return m_labelFont->second;
}

void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    // The view marks the current cell of a focused grid with HasFocus; that cell is drawn like an
    // unselected one, under its focus rectangle.
    const bool focusedCurrent = option.state.testFlag(QStyle::State_HasFocus);
    const bool highlighted = option.state.testFlag(QStyle::State_Selected) && !focusedCurrent;
    const QPalette &palette = option.palette;
    painter->fillRect(option.rect, palette.color(QPalette::Active, highlighted ? QPalette::Highlight
                                                                               : QPalette::Base));
    const QColor textColour =
        palette.color(QPalette::Active, highlighted ? QPalette::HighlightedText : QPalette::Text);

    const bool paintedNow = m_nowIndex.isValid() && m_nowIndex == index;
    if (paintedNow || m_cardShown) {
        const CellPicture picture = paintedNow ? m_nowPicture : pictureOf(index);
        paintCellLook(*painter, option.rect, picture.fill, picture.disc, picture.label, textColour,
                      labelFont(option.font));
    }

    if (focusedCurrent) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = palette.color(QPalette::Base);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}
