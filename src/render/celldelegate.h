#pragma once

#include "render/celllook.h"

#include <optional>
#include <QFont>
#include <QModelIndex>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <utility>
#include <vector>

// Paints each cell of the card grid from the model's data, as the grid would around it: first
// the grid's own fill (the highlight colour for a selected cell unless it is the focused current
// cell, the window colour otherwise), then the cell's picture, then a dotted focus rectangle
// along the edge of the focused current cell.
//
// The picture: a hit of the moment is a blue disc, any other marked cell a black disc, any other
// cell a white disc with its label in black, on red; while the card is not shown, only the grid's
// fill.
class CellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CellDelegate(QObject *parent = nullptr);

    void setCardShown(bool shown) { m_cardShown = shown; }
    bool isCardShown() const { return m_cardShown; }

    // Every label of the card, from which the grid's one label font is chosen when a label is
    // next drawn.
    void setLabels(const QStringList &labels);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The label alone of the cell at index in rect, for the part of a long label that runs over
    // the grid line after its cell; nothing while the cell shows no picture.
    void paintLabel(QPainter &painter, const QRect &rect, const QModelIndex &index,
                    const QFont &gridFont) const;

private:
    // The picture of the cell at index as the card gives it.
    static CellPicture pictureOf(const QModelIndex &index);
    // The picture the cell at index shows now, if any.
    std::optional<CellPicture> shownPicture(const QModelIndex &index) const;
    // Copies the fill and disc of picture, a picture without a label, onto cell, drawn once for
    // the cells of that size; false where a copy would not give the same pixels.
    bool copyFace(QPainter &painter, const QRect &cell, const CellPicture &picture) const;
    // One-pixel dots, every other pixel, along the inside edge of rect.
    static void paintDottedFocusRect(QPainter &painter, const QRect &rect);
    // How the labels go in cells of cellSize of a grid in gridFont: the same face, at a line of
    // half the cell, smaller where a label would not fit inside its disc.
    const LabelLayout &labelLayout(const QFont &gridFont, int cellSize) const;

    bool m_cardShown = false;
    // The faces of the pictures without a label (marked cells, hits of the moment), by disc
    // colour, each drawn once for the cells' size and scale.
    mutable std::vector<std::pair<QRgb, QPixmap>> m_faces;
    QStringList m_labels;
    struct FittedLabels {
        QFont gridFont;
        int cellSize;
        LabelLayout layout;
    };
    // For m_labels; none while they are to be fitted.
    mutable std::optional<FittedLabels> m_fitted;
};
