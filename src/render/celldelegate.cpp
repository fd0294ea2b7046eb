#include "render/celldelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

CellDelegate::CellDelegate(DrawCellHandler handler, QObject *parent)
    : QStyledItemDelegate(parent), m_handler(std::move(handler))
{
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

    painter->save();
    m_handler(*painter, index.column(), index.row(), textColour);
    painter->restore();

    if (focusedCurrent) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = palette.color(QPalette::Base);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}
