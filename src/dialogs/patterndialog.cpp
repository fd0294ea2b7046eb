/*
 * Lets the player choose a pattern from a list, or draw and name one. The list holds the built-in
 * patterns, then m_ownShapes, then the entry that makes a shape, and a row's meaning follows from
 * its position alone. A change of row goes through onCurrentChanged(), which loads the preview and
 * name field and ends in updateOk(); edits of the cells or the name go to updateOk() directly. The
 * OK button's enabled state is the gate that accept() relies on before it stores the result. The
 * dialog works on its own copies, which the caller reads back after acceptance.
 */
#include "dialogs/patterndialog.h"

#include "dialogs/patternpreview.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Also a reserved name: updateOk() refuses it for a shape, as two entries of the list would
// otherwise read the same.
const QString PatternDialog::OwnShapeItem = QStringLiteral("自分で決める");

namespace
{

const QString ClickCellsHint = QStringLiteral("マスをクリックして形を決めます。");
const QString NameNeededHint = QStringLiteral("名前を入れると OK で決まります。");
const QString NameTakenHint =
    QStringLiteral("この名前はほかの役の名前です。別の名前を入れてください。");

// What the preview of pattern on a card of shape shows: its ways in turn where any of them will do;
// where the pattern does not apply to the shape, the lines the card counts instead.
QString patternHint(const Pattern &inPlay, CardShape shape)
{
    // Kept in a local because the reference below points into it. The recursion ends only because
    // oneLinePattern() applies to the shape it is given.
    const std::optional<Pattern> played = patternOnShape(inPlay, shape);
    if (!played)
        return QStringLiteral("%1 行 %2 列のカードには使えない役なので、1 列 で数えます。")
                   .arg(shape.rows)
                   .arg(shape.columns) +
               patternHint(oneLinePattern(), shape);
    const Pattern &pattern = *played;
    const int ways = int(pattern.ways.size());
    // No choice to explain: with 2 ways and 2 needed, the preview shows both in a single picture.
    if (ways <= pattern.needed)
        return {};
    if (pattern.needed == 1)
        return QStringLiteral("%1 通りのどれでも役になります。順に表示しています。").arg(ways);
    return QStringLiteral("%1 通りのどの %2 つでも役になります。順に表示しています。")
        .arg(ways)
        .arg(pattern.needed);
}

} // namespace

PatternDialog::PatternDialog(const Pattern &inPlay, std::vector<Pattern> ownShapes, QWidget *parent,
                             CardShape cardShape)
    : QDialog(parent), m_ownShapes(std::move(ownShapes)), m_chosen(inPlay),
      m_list(new QListWidget(this)), m_preview(new PatternPreview(this)), m_hint(new QLabel(this)),
      m_name(new QLineEdit(this)), m_remove(new QPushButton(QStringLiteral("削除"), this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(QStringLiteral("役"));
    m_preview->setCardShape(cardShape);
    // An own shape in play that is no longer kept stays to be chosen again.
    const bool inPlayListed =
        findBuiltInPattern(inPlay.name) ||
        std::any_of(m_ownShapes.begin(), m_ownShapes.end(),
                    [&](const Pattern &shape) { return shape.name == inPlay.name; });
    // Appended to the own shapes, so after acceptance ownShapes() hands it back to the caller as
    // well.
    if (!inPlayListed)
        m_ownShapes.push_back(inPlay);

    m_list->setAccessibleName(QStringLiteral("役"));
    m_list->setMaximumWidth(m_list->fontMetrics().averageCharWidth() * 24);
    m_name->setPlaceholderText(QStringLiteral("名前を入れてください"));
    m_name->setAccessibleName(QStringLiteral("名前"));
    m_name->setMaxLength(40);
    // The hint keeps its room whatever it says, so nothing under it moves as it changes.
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // As wide as the preview of a 9 x 9 card, so that on a smaller card the hint still reads in a
    // few lines.
    m_hint->setFixedWidth(PatternPreview::sizeFor(CardShape()).width());
    // Every text that updateOk() may show is measured here, so a hint added there belongs in this
    // list too, or it may be cut off. The measuring wraps at the label's width and therefore has
    // to follow setFixedWidth().
    QStringList hints = {ClickCellsHint, NameNeededHint, NameTakenHint};
    for (const Pattern &pattern : builtInPatterns())
        hints << patternHint(pattern, cardShape);
    for (const Pattern &pattern : m_ownShapes)
        hints << patternHint(pattern, cardShape);
    int hintHeight = 0;
    for (const QString &hint : hints)
        hintHeight = std::max(
            hintHeight, m_hint->fontMetrics()
                            .boundingRect(QRect(0, 0, m_hint->width(), 0), Qt::TextWordWrap, hint)
                            .height());
    m_hint->setFixedHeight(hintHeight);

    auto *side = new QVBoxLayout;
    side->addWidget(m_preview);
    side->addWidget(m_hint);
    side->addWidget(m_name);
    side->addWidget(m_remove);
    side->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addWidget(m_list);
    columns->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &PatternDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &PatternDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, &PatternDialog::onCurrentChanged);
    connect(m_list, &QListWidget::itemActivated, this, [this] {
        if (okButton()->isEnabled())
            accept();
    });
    // The preview emits this for the player's edits only, not when a pattern is loaded into it.
    connect(m_preview, &PatternPreview::cellsEdited, this, &PatternDialog::updateOk);
    connect(m_name, &QLineEdit::textChanged, this, &PatternDialog::updateOk);
    connect(m_remove, &QPushButton::clicked, this, &PatternDialog::removeOwnShape);
    // Comes after the connections: selecting the row is what first fills the preview, the hint and
    // the state of the buttons.
    fillList(inPlay.name);
}

QPushButton *PatternDialog::okButton() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}

// Rebuilds the rows in the order that currentPattern() and isMakingShape() count on; change the
// three together.
void PatternDialog::fillList(const QString &selected)
{
    m_list->clear();
    for (const Pattern &pattern : builtInPatterns())
        m_list->addItem(pattern.name);
    for (const Pattern &shape : m_ownShapes)
        m_list->addItem(shape.name);
    m_list->addItem(OwnShapeItem);
    const auto found = m_list->findItems(selected, Qt::MatchExactly);
    // An unknown name selects the first row, as happens when the shape in play has just been
    // removed.
    m_list->setCurrentItem(found.isEmpty() ? m_list->item(0) : found.front());
    m_list->setFocus();
}

bool PatternDialog::isMakingShape() const
{
    return m_list->currentRow() == m_list->count() - 1;
}

// Maps the row to its pattern by offset. With 5 built-in patterns and 2 own shapes, rows 0 to 4
// are built in, row 6 is m_ownShapes[1], and row 7, the making entry, gives null. A pointer to an
// own shape holds only until m_ownShapes changes.
const Pattern *PatternDialog::currentPattern() const
{
    const int row = m_list->currentRow();
    const int builtIns = int(builtInPatterns().size());
    if (row < 0)
        return nullptr;
    if (row < builtIns)
        return &builtInPatterns()[std::size_t(row)];
    if (row - builtIns < int(m_ownShapes.size()))
        return &m_ownShapes[std::size_t(row - builtIns)];
    return nullptr;
}

// Leaving the making entry discards the drawing and its name: another row's pattern replaces the
// cells, and coming back starts from an empty mask.
void PatternDialog::onCurrentChanged()
{
    const bool making = isMakingShape();
    const Pattern *pattern = currentPattern();
    m_preview->setEditable(making);
    // On the cells of the card's shape.
    if (pattern)
        m_preview->showPattern(*pattern);
    else
        m_preview->setCells(CellMask());
    m_name->setEnabled(making);
    if (!making)
        m_name->clear();
    m_remove->setEnabled(pattern && !findBuiltInPattern(pattern->name));
    updateOk();
}

void PatternDialog::updateOk()
{
    if (!isMakingShape()) {
        const Pattern *pattern = currentPattern();
        okButton()->setEnabled(pattern != nullptr);
        m_hint->setText(pattern ? patternHint(*pattern, m_preview->cardShape()) : QString());
        return;
    }
    // Trimmed as in accept(), so a name of nothing but spaces counts as empty.
    const QString name = m_name->text().trimmed();
    // The name of an own shape is not counted as taken, since accept() replaces that shape.
    const bool nameTaken = name == OwnShapeItem || findBuiltInPattern(name);
    const bool hasCells = m_preview->cells().any();
    okButton()->setEnabled(hasCells && !name.isEmpty() && !nameTaken);
    // What the shape still lacks before OK takes it.
    m_hint->setText(nameTaken        ? NameTakenHint
                    : !hasCells      ? ClickCellsHint
                    : name.isEmpty() ? NameNeededHint
                                     : QString());
}

void PatternDialog::removeOwnShape()
{
    const Pattern *pattern = currentPattern();
    if (!pattern || findBuiltInPattern(pattern->name))
        return;
    // A copy, because the pattern lives in the vector that the next line erases from.
    const QString name = pattern->name;
    std::erase_if(m_ownShapes, [&](const Pattern &shape) { return shape.name == name; });
    // m_chosen is still the pattern the dialog was opened with, so the selection returns to it if
    // it is still listed.
    fillList(m_chosen.name);
}

// Stores the result before QDialog::accept() ends the dialog. The check comes first because this
// can be called without the OK button being pressed.
void PatternDialog::accept()
{
    if (!okButton()->isEnabled())
        return;
    if (isMakingShape()) {
        const Pattern shape =
            shapePattern(m_name->text().trimmed(), m_preview->cells(), m_preview->cardShape());
        const auto same = std::find_if(m_ownShapes.begin(), m_ownShapes.end(),
                                       [&](const Pattern &own) { return own.name == shape.name; });
        // Replacing in place keeps the shape's position among the own shapes; a new name goes to
        // the end.
        if (same != m_ownShapes.end())
            *same = shape;
        else
            m_ownShapes.push_back(shape);
        m_chosen = shape;
    } else {
        // Not null here: outside the making entry, updateOk() enables OK only for a row that has a
        // pattern.
        m_chosen = *currentPattern();
    }
    QDialog::accept();
}
