// The card file from arbitrary bytes: its values as the start-up reads them, then a save and a
// second read, all from memory: the read never fails, and the save gives back every cell it read.
// The first input of a run that holds a card, and the first that holds none, also take the real
// files' road (the start-up load of a card file on the disk, the save at close, the load again),
// so the file layer stays in: a flushed save takes far longer than all the rest. An input run on
// its own is the first of its kind, so what it finds on either road shows again.
#include "card/card.h"
#include "card/rowformat.h"
#include "cardfile/cardfile.h"
#include "cardfile/inidocument.h"
#include "cardfile/saveddate.h"
#include "fakeprompts.h"
#include "session/cardsession.h"

#include <cstdint>
#include <cstdlib>
#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace
{

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

void writeCardFile(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
}

// The first status panel's text as the start-up load gives it for a card file's saved date.
std::string savedDateStatus(const CardFile &file, const QLocale &locale)
{
    QDate saved = parseSavedDate(file.savedDateText(), locale);
    return statusText(saved.isValid() ? saved : QDate::currentDate(), locale);
}

// Whether the text holds a card.
bool readSaveAndReadAgain(const std::string &text, const QLocale &locale)
{
    const CardFile file = CardFile::fromText(text);
    if (!file.holdsCard()) {
        // No card: the start-up offers the import and writes nothing.
        return false;
    }
    const Card loaded = file.card();
    for (int i = 0; i < Card::CellCount; ++i)
        if (loaded.cell(i).size() > 4)
            std::abort();
    (void)savedDateStatus(file, locale);

    IniDocument saved = IniDocument::fromText(text);
    writeCardValues(saved, loaded, locale);
    const QByteArray bytes = saved.toBytes();
    const CardFile again = CardFile::fromText(bytes.toStdString());
    if (!again.holdsCard())
        std::abort();
    const Card reloaded = again.card();
    for (int i = 0; i < Card::CellCount; ++i)
        if (reloaded.cell(i) != paddedField(loaded.cell(i)))
            std::abort();
    if (savedDateStatus(again, locale) != statusText(QDate::currentDate(), locale))
        std::abort();
    return true;
}

// The same through the real files: the start-up load, the save at close, the load again.
void loadSaveAndLoadAgain(const std::uint8_t *data, std::size_t size, const QLocale &locale)
{
    const QString dir = workDir().path();
    QFile::remove(resolveCardFile(dir, CardFileWriteName));
    writeCardFile(dir + "/Quorvel.ini", data, size);

    Card loaded;
    FakePrompts starting; // cancels the file-open dialog if the card import is offered
    loadCardAtStartup(loaded, starting, dir, locale);
    if (starting.fileDialogs() != 0) {
        // No card: every cell stays empty and nothing was written.
        for (int i = 0; i < Card::CellCount; ++i)
            if (!loaded.cell(i).empty())
                std::abort();
        return;
    }
    for (int i = 0; i < Card::CellCount; ++i)
        if (loaded.cell(i).size() > 4)
            std::abort();

    FakePrompts closing;
    closing.setAnswers({Prompts::Answer::Yes});
    closeCardFile(loaded, closing, dir, locale);

    Card reloaded;
    FakePrompts again;
    const std::string savedDate = loadCardAtStartup(reloaded, again, dir, locale);
    if (again.fileDialogs() != 0)
        std::abort();
    for (int i = 0; i < Card::CellCount; ++i)
        if (reloaded.cell(i) != paddedField(loaded.cell(i)))
            std::abort();
    if (savedDate != statusText(QDate::currentDate(), locale))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QLocale locales[] = {QLocale("ja_JP"), QLocale("en_US"), QLocale("de_DE")};
    const QLocale &locale = locales[size % 3];

    const std::string text(reinterpret_cast<const char *>(data), size);
    const bool holdsCard = readSaveAndReadAgain(text, locale);
    static bool filesTaken[2] = {false, false};
    if (bool &taken = filesTaken[holdsCard]; !taken) {
        taken = true;
        loadSaveAndLoadAgain(data, size, locale);
    }
    return 0;
}
