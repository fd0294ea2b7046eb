#include "render/celldelegate.h"

#include "render/cardmodel.h"
#include "render/drawing.h"

#include <algorithm>
#include <QImage>
#include <QPainter>
#include <QStyle>

CellDelegate::CellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

bool CellDelegate::copyFace(QPainter &painter, const QRect &cell, const CellPicture &picture) const
{
    if (!copiesExactly(painter) || cell.isEmpty())
        return false;
    const qreal ratio = painter.device()->devicePixelRatio();
    const QRgb disc = picture.disc.rgba();
    auto kept = std::ranges::find(m_faces, disc, &std::pair<QRgb, QPixmap>::first);
    if (kept == m_faces.end())
        kept = m_faces.insert(m_faces.end(), {disc, QPixmap()});
    QPixmap &face = kept->second;
    if (face.isNull() || face.deviceIndependentSize() != QSizeF(cell.size()) ||
        face.devicePixelRatio() != ratio) {
        // Opaque: the fill covers every pixel, so the copy is a plain one.
        QImage image(cell.size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        {
            QPainter facePainter(&image);
            paintCellFace(facePainter, QRect(QPoint(0, 0), cell.size()), picture.fill,
                          picture.disc);
        }
        face = QPixmap::fromImage(std::move(image));
    }
    painter.drawPixmap(cell.topLeft(), face);
    return true;
}

CellPicture CellDelegate::pictureOf(const QModelIndex &index)
{
    if (index.data(CardModel::FreshHitRole).toBool())
        return freshHitPicture();
    if (index.data(CardModel::MarkedRole).toBool())
        return markedCellPicture();
    return ordinaryCellPicture(index.data(CardModel::LabelRole).toString());
}

void CellDelegate::setLabels(const QStringList &labels)
{
    if (labels == m_labels)
        return;
    m_labels = labels;
    m_fitted.reset();
}

const LabelLayout &CellDelegate::labelLayout(const QFont &gridFont, int cellSize) const
{
    // Fitting measures every label; a repaint of hits alone draws none and fits nothing.
    if (!m_fitted || m_fitted->gridFont != gridFont || m_fitted->cellSize != cellSize)
        m_fitted = FittedLabels{gridFont, cellSize, fitLabels(gridFont, cellSize, m_labels)};
    return m_fitted->layout;
}

std::optional<CellPicture> CellDelegate::shownPicture(const QModelIndex &index) const
{
    if (m_cardShown && index.isValid())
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
    // A picture covers the whole cell, the grid's fill included.
    if (const auto picture = shownPicture(index)) {
        // The cells without a label share a few faces: each drawn once, copied onto each cell.
        const bool copied = picture->label.isEmpty() && copyFace(*painter, option.rect, *picture);
        if (!copied)
            paintCellFace(*painter, option.rect, picture->fill, picture->disc);
        if (!picture->label.isEmpty())
            paintCellLabel(*painter, option.rect, picture->disc, picture->label,
                           labelLayout(option.font, option.rect.width()));
    } else {
        painter->fillRect(option.rect,
                          option.palette.color(QPalette::Active,
                                               highlighted ? QPalette::Highlight : QPalette::Base));
    }

    // Drawn here rather than by the style: some styles mark focus with a tint over the whole
    // cell, which would hide the cell's colours.
    if (focusedCurrent)
        paintDottedFocusRect(*painter, option.rect);
}

void CellDelegate::paintLabel(QPainter &painter, const QRect &rect, const QModelIndex &index,
                              const QFont &gridFont) const
{
    if (const auto picture = shownPicture(index); picture && !picture->label.isEmpty())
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
