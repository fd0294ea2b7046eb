#include "game/patternstore.h"

#include "durable/durablefile.h"
#include "journal/cardjournal.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSettings>
#include <QVariant>

namespace
{

const QString PatternKey = QStringLiteral("pattern/name");
const QString PatternCellsKey = QStringLiteral("pattern/cells");
const QString ShapesKey = QStringLiteral("shapes");
const QString NameKey = QStringLiteral("name");
const QString CellsKey = QStringLiteral("cells");
// The card shape an own shape is drawn for, "<rows>x<columns>"; none for 9 x 9, as written before
// shapes were kept.
const QString PatternShapeKey = QStringLiteral("pattern/shape");
const QString ShapeKey = QStringLiteral("shape");

QString cardShapeText(CardShape shape)
{
    return shape.isFull() ? QString() : QStringLiteral("%1x%2").arg(shape.rows).arg(shape.columns);
}

std::optional<CardShape> cardShapeFromText(const QString &text)
{
    if (text.isEmpty())
        return CardShape();
    if (text.size() != 3 || text[1] != u'x')
        return std::nullopt;
    const CardShape shape{text[0].digitValue(), text[2].digitValue()};
    return shape.isValid() ? std::optional(shape) : std::nullopt;
}

// An own shape as kept: a name that is not a built-in one, and at least one cell, all of them on
// the card shape it is for.
std::optional<Pattern> ownShape(const QString &name, const QString &cells,
                                const QString &cardShape = {})
{
    const auto shape = shapeFromText(cells);
    const auto forShape = cardShapeFromText(cardShape);
    if (name.trimmed().isEmpty() || findBuiltInPattern(name) || !shape || shape->none() ||
        !forShape)
        return std::nullopt;
    for (int i = 0; i < Card::CellCount; ++i)
        if (shape->test(std::size_t(i)) && !forShape->contains(i / Card::Size, i % Card::Size))
            return std::nullopt;
    return shapePattern(name, *shape, *forShape);
}

// An own shape's cells and card shape as one text, to tell whether it changed.
QString keptForm(const QString &cells, const QString &cardShape)
{
    return cardShape.isEmpty() ? cells : cells + u' ' + cardShape;
}

// The pattern named name with the cells and card shape given for an own shape: a built-in pattern
// by its name, else the own shape; nothing where neither reads.
std::optional<Pattern> patternNamed(const QString &name, const QString &cells,
                                    const QString &cardShape)
{
    if (const Pattern *pattern = findBuiltInPattern(name))
        return *pattern;
    // An own shape stays in play even once it is no longer kept among the shapes.
    return ownShape(name, cells, cardShape);
}

// A card's state file holds no more than a name and 81 cells; anything larger is not one.
constexpr qint64 MaxCardPatternSize = 64 * 1024;

// How long a write of the shapes waits for another Kivrel's.
constexpr int LockWaitMs = 5000;

// One entry of the shapes array as the file holds it: every key under it, whatever this version
// makes of them.
using Entry = std::vector<std::pair<QString, QVariant>>;

QString valueOf(const Entry &entry, const QString &key)
{
    for (const auto &[name, value] : entry)
        if (name == key)
            return value.toString();
    return {};
}

// The first MaxOwnShapes entries of the shapes array; the rest are said once and skipped.
std::vector<Entry> readEntries(QSettings &settings, const QString &fileName)
{
    std::vector<Entry> entries;
    const int count = settings.beginReadArray(ShapesKey);
    if (count > PatternStore::MaxOwnShapes)
        qWarning("kivrel: %s lists %d own shapes; only the first %d are read", qPrintable(fileName),
                 count, PatternStore::MaxOwnShapes);
    for (int i = 0; i < std::min(count, PatternStore::MaxOwnShapes); ++i) {
        settings.setArrayIndex(i);
        Entry entry;
        for (const QString &key : settings.allKeys())
            entry.emplace_back(key, settings.value(key));
        if (!entry.empty())
            entries.push_back(std::move(entry));
    }
    settings.endArray();
    return entries;
}

// Whether the file is small enough to be read for shapes; a larger one is said on standard error.
bool isReadableSize(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.size() <= PatternStore::MaxSettingsSize)
        return true;
    qWarning("kivrel: %s is larger than any settings file written here (%lld bytes); its own "
             "shapes are neither read nor written",
             qPrintable(fileName), static_cast<long long>(info.size()));
    return false;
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
    : PatternStore(QSettings(QStringLiteral("kivrel"), QStringLiteral("kivrel")).fileName())
{
}

PatternStore::PatternStore(const QString &fileName) : m_fileName(fileName) {}

PatternStore::~PatternStore() = default;

void PatternStore::setOnNotKept(std::function<void(const QString &)> onNotKept)
{
    m_onNotKept = std::move(onNotKept);
}

bool PatternStore::reportUnlessKept(bool kept, const QString &fileName)
{
    if (!kept && !m_notKeptSaid && m_onNotKept) {
        m_notKeptSaid = true;
        m_onNotKept(QStringLiteral("%1 に書き込めません。役と自分で決めた形は、次に起動したときには"
                                   "戻りません。")
                        .arg(QDir::toNativeSeparators(fileName.isEmpty() ? m_fileName : fileName)));
    }
    return kept;
}

// Each read and write has a QSettings of its own: its status then tells of that write alone, and
// it reads what another Kivrel wrote since.

Pattern PatternStore::patternInPlay() const
{
    const QSettings settings(m_fileName, QSettings::IniFormat);
    return patternNamed(settings.value(PatternKey).toString(),
                        settings.value(PatternCellsKey).toString(),
                        settings.value(PatternShapeKey).toString())
        .value_or(oneLinePattern());
}

// A card's pattern is a small JSON object, {"name": ..., "cells": ..., "shape": ...}, the cells
// only for an own shape and the shape only for one drawn for a card other than 9 x 9, written whole
// so that a crash leaves the old one or the new one.

std::optional<Pattern> PatternStore::cardPattern(const QString &cardFilePath) const
{
    if (m_stateFolder.isEmpty())
        return std::nullopt;
    QFile file(cardStateFile(m_stateFolder, cardFilePath, QStringLiteral(".pattern")));
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxCardPatternSize)
        return std::nullopt;
    const QJsonObject kept = QJsonDocument::fromJson(file.readAll()).object();
    return patternNamed(kept.value(NameKey).toString(), kept.value(CellsKey).toString(),
                        kept.value(ShapeKey).toString());
}

Pattern PatternStore::startingPattern(const QString &cardFilePath) const
{
    if (const auto own = cardPattern(cardFilePath))
        return *own;
    return patternInPlay();
}

bool PatternStore::setCardPattern(const QString &cardFilePath, const Pattern &pattern)
{
    if (m_stateFolder.isEmpty())
        return setPatternInPlay(pattern);
    QJsonObject kept{{NameKey, pattern.name}};
    if (!findBuiltInPattern(pattern.name)) {
        kept.insert(CellsKey, shapeText(pattern.ways.front()));
        if (!pattern.shape.isFull())
            kept.insert(ShapeKey, cardShapeText(pattern.shape));
    }
    FileSystem &files = systemFileSystem();
    const QString path = cardStateFile(m_stateFolder, cardFilePath, QStringLiteral(".pattern"));
    QString reason;
    const bool written =
        makeFolderDurably(m_stateFolder, files) &&
        writeFileDurably(path, QJsonDocument(kept).toJson(QJsonDocument::Compact), files, &reason);
    return reportUnlessKept(written, path);
}

bool PatternStore::setPatternInPlay(const Pattern &pattern)
{
    QSettings settings(m_fileName, QSettings::IniFormat);
    settings.setValue(PatternKey, pattern.name);
    if (findBuiltInPattern(pattern.name)) {
        settings.remove(PatternCellsKey);
        settings.remove(PatternShapeKey);
    } else {
        settings.setValue(PatternCellsKey, shapeText(pattern.ways.front()));
        if (pattern.shape.isFull())
            settings.remove(PatternShapeKey);
        else
            settings.setValue(PatternShapeKey, cardShapeText(pattern.shape));
    }
    settings.sync();
    return reportUnlessKept(settings.status() == QSettings::NoError);
}

std::vector<Pattern> PatternStore::ownShapes()
{
    std::vector<Pattern> shapes;
    m_seen.clear();
    if (!isReadableSize(m_fileName))
        return shapes;
    // Read afresh: another Kivrel may have changed the file since this one started.
    QSettings settings(m_fileName, QSettings::IniFormat);
    for (const Entry &entry : readEntries(settings, m_fileName)) {
        const QString name = valueOf(entry, NameKey);
        const bool taken = std::any_of(shapes.begin(), shapes.end(),
                                       [&](const Pattern &shape) { return shape.name == name; });
        const QString cells = valueOf(entry, CellsKey);
        const QString cardShape = valueOf(entry, ShapeKey);
        if (const auto shape = ownShape(name, cells, cardShape); shape && !taken) {
            shapes.push_back(*shape);
            m_seen.emplace_back(name, keptForm(cells, cardShape));
        }
    }
    return shapes;
}

bool PatternStore::setOwnShapes(const std::vector<Pattern> &shapes)
{
    // What this run changed: the names it removed, and the shapes it added or changed.
    std::vector<QString> removed;
    for (const auto &[name, cells] : m_seen)
        if (std::none_of(shapes.begin(), shapes.end(),
                         [&](const Pattern &shape) { return shape.name == name; }))
            removed.push_back(name);
    std::vector<std::pair<QString, QString>> changed;
    std::vector<Entry> changedEntries;
    for (const Pattern &shape : shapes) {
        const QString cells = shapeText(shape.ways.front());
        const QString cardShape = cardShapeText(shape.shape);
        std::pair<QString, QString> kept(shape.name, keptForm(cells, cardShape));
        if (std::find(m_seen.begin(), m_seen.end(), kept) != m_seen.end())
            continue;
        changed.push_back(std::move(kept));
        changedEntries.push_back({{NameKey, shape.name}, {CellsKey, cells}});
        if (!cardShape.isEmpty())
            changedEntries.back().emplace_back(ShapeKey, cardShape);
    }

    const QString folder = QFileInfo(m_fileName).absolutePath();
    if (!QDir().mkpath(folder))
        return reportUnlessKept(false);
    QLockFile lock(m_fileName + QStringLiteral(".shapes.lock"));
    if (!lock.tryLock(LockWaitMs) || !isReadableSize(m_fileName))
        return reportUnlessKept(false);

    QSettings settings(m_fileName, QSettings::IniFormat);
    std::vector<Entry> entries = readEntries(settings, m_fileName);
    // A shape this version reads is replaced or removed by name; any other entry stays.
    std::erase_if(entries, [&](const Entry &entry) {
        const QString name = valueOf(entry, NameKey);
        if (!ownShape(name, valueOf(entry, CellsKey), valueOf(entry, ShapeKey)))
            return false;
        const auto named = [&](const auto &item) { return item.first == name; };
        return std::find(removed.begin(), removed.end(), name) != removed.end() ||
               std::any_of(changed.begin(), changed.end(), named);
    });
    for (Entry &entry : changedEntries)
        entries.push_back(std::move(entry));

    settings.remove(ShapesKey);
    settings.beginWriteArray(ShapesKey, int(entries.size()));
    for (int i = 0; i < int(entries.size()); ++i) {
        settings.setArrayIndex(i);
        for (const auto &[key, value] : entries[std::size_t(i)])
            settings.setValue(key, value);
    }
    settings.endArray();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return reportUnlessKept(false);
    // What the file now holds of this version's shapes is what a later change is measured from.
    m_seen.clear();
    for (const Entry &entry : entries) {
        const QString name = valueOf(entry, NameKey);
        const bool taken = std::any_of(m_seen.begin(), m_seen.end(),
                                       [&](const auto &seen) { return seen.first == name; });
        const QString cells = valueOf(entry, CellsKey);
        const QString cardShape = valueOf(entry, ShapeKey);
        if (ownShape(name, cells, cardShape) && !taken)
            m_seen.emplace_back(name, keptForm(cells, cardShape));
    }
    return true;
}

bool PatternStore::verdictBoxes() const
{
    return QSettings(m_fileName, QSettings::IniFormat)
        .value(QStringLiteral("verdictBoxes"), true)
        .toBool();
}

void PatternStore::setVerdictBoxes(bool boxes)
{
    QSettings settings(m_fileName, QSettings::IniFormat);
    settings.setValue(QStringLiteral("verdictBoxes"), boxes);
    settings.sync();
    reportUnlessKept(settings.status() == QSettings::NoError);
}
