#include "game/patternstore.h"

#include <QSettings>

namespace
{

const QString PatternKey = QStringLiteral("pattern/name");
const QString PatternCellsKey = QStringLiteral("pattern/cells");
const QString ShapesKey = QStringLiteral("shapes");
const QString NameKey = QStringLiteral("name");
const QString CellsKey = QStringLiteral("cells");

// An own shape as kept: a name that is not a built-in one, and at least one cell.
std::optional<Pattern> ownShape(const QString &name, const QString &cells)
{
    const auto shape = shapeFromText(cells);
    if (name.trimmed().isEmpty() || findBuiltInPattern(name) || !shape || shape->none())
        return std::nullopt;
    return shapePattern(name, *shape);
}

} // namespace

QString shapeText(const CellMask &cells)
{
    QStringList rows;
    for (int row = 0; row < Card::Size; ++row) {
        QString text;
        for (int column = 0; column < Card::Size; ++column)
            text += cells.test(std::size_t(Card::index(column, row))) ? u'#' : u'.';
        rows << text;
    }
    return rows.join(u'/');
}

std::optional<CellMask> shapeFromText(const QString &text)
{
    const QStringList rows = text.split(u'/');
    if (rows.size() != Card::Size)
        return std::nullopt;
    CellMask cells;
    for (int row = 0; row < Card::Size; ++row) {
        if (rows[row].size() != Card::Size)
            return std::nullopt;
        for (int column = 0; column < Card::Size; ++column) {
            const QChar cell = rows[row][column];
            if (cell != u'#' && cell != u'.')
                return std::nullopt;
            cells.set(std::size_t(Card::index(column, row)), cell == u'#');
        }
    }
    return cells;
}

PatternStore::PatternStore()
    : m_settings(std::make_unique<QSettings>(QStringLiteral("kivrel"), QStringLiteral("kivrel")))
{
}

PatternStore::PatternStore(const QString &fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
}

PatternStore::~PatternStore() = default;

Pattern PatternStore::patternInPlay() const
{
    const QString name = m_settings->value(PatternKey).toString();
    if (const Pattern *pattern = findBuiltInPattern(name))
        return *pattern;
    // An own shape stays in play even once it is no longer kept among the shapes.
    if (const auto shape = ownShape(name, m_settings->value(PatternCellsKey).toString()))
        return *shape;
    return oneLinePattern();
}

void PatternStore::setPatternInPlay(const Pattern &pattern)
{
    m_settings->setValue(PatternKey, pattern.name);
    if (findBuiltInPattern(pattern.name))
        m_settings->remove(PatternCellsKey);
    else
        m_settings->setValue(PatternCellsKey, shapeText(pattern.ways.front()));
    m_settings->sync();
}

std::vector<Pattern> PatternStore::ownShapes() const
{
    std::vector<Pattern> shapes;
    const int count = m_settings->beginReadArray(ShapesKey);
    for (int i = 0; i < count; ++i) {
        m_settings->setArrayIndex(i);
        const QString name = m_settings->value(NameKey).toString();
        const bool taken = std::any_of(shapes.begin(), shapes.end(),
                                       [&](const Pattern &shape) { return shape.name == name; });
        if (const auto shape = ownShape(name, m_settings->value(CellsKey).toString());
            shape && !taken)
            shapes.push_back(*shape);
    }
    m_settings->endArray();
    return shapes;
}

void PatternStore::setOwnShapes(const std::vector<Pattern> &shapes)
{
    m_settings->remove(ShapesKey);
    m_settings->beginWriteArray(ShapesKey, int(shapes.size()));
    for (int i = 0; i < int(shapes.size()); ++i) {
        m_settings->setArrayIndex(i);
        m_settings->setValue(NameKey, shapes[std::size_t(i)].name);
        m_settings->setValue(CellsKey, shapeText(shapes[std::size_t(i)].ways.front()));
    }
    m_settings->endArray();
    m_settings->sync();
}

bool PatternStore::verdictBoxes() const
{
    return m_settings->value(QStringLiteral("verdictBoxes"), true).toBool();
}

void PatternStore::setVerdictBoxes(bool boxes)
{
    m_settings->setValue(QStringLiteral("verdictBoxes"), boxes);
    m_settings->sync();
}
