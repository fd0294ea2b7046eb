#include "render/cardgrid.h"

#include "render/cardmodel.h"
#include "render/celldelegate.h"
#include "render/drawing.h"

#include <QEvent>
#include <QHeaderView>
#include <QProxyStyle>
#include <QScopeGuard>

namespace
{

// The desktop style's own look, with silver grid lines whatever the palette.
class SilverGridLines : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Table_GridLineColor)
            return int(QColor(192, 192, 192).rgba());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

CardGrid::CardGrid(const Card &card, QWidget *parent)
    : QTableView(parent), m_model(new CardModel(card, this)), m_delegate(new CellDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);

    // A section takes its cell and the grid line after it.
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
        header->hide();
        header->setMinimumSectionSize(0);
        header->setDefaultSectionSize(CellSize + LineWidth);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(BorderWidth);

    auto *lines = new SilverGridLines;
    lines->setParent(this);
    setStyle(lines);
    setPalette(sameWhenInactive(palette()));

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::ClickFocus);
    setCurrentIndex(m_model->index(0, 0));
}

void CardGrid::setCardShown(bool shown)
{
    m_delegate->setCardShown(shown);
}

bool CardGrid::isCardShown() const
{
    return m_delegate->isCardShown();
}

void CardGrid::paintCellNow(int column, int row, const CellPicture &picture)
{
    // Qt draws only while a widget repaints: repaint this one cell now, with picture in place of
    // the card's.
    m_delegate->paintNow(m_model->index(row, column), picture);
    const auto forget = qScopeGuard([this] { m_delegate->forgetPaintNow(); });
    viewport()->repaint(cellRect(column, row));
}

bool CardGrid::viewportEvent(QEvent *event)
{
    // The item view repaints every cell when the window is activated or deactivated, for the
    // selection's inactive colours. The cells look the same either way, and that repaint would
    // take a new hit's blue disc off the screen as soon as a message box opens.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        return QAbstractScrollArea::viewportEvent(event);
    return QTableView::viewportEvent(event);
}

QRect CardGrid::cellRect(int column, int row) const
{
    // The view leaves the grid line after the cell out of the cell's rectangle.
    return visualRect(m_model->index(row, column));
}
