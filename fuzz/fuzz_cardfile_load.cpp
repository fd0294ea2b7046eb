// The start-up load from arbitrary card file bytes, then a save and a second load: the load never
// fails, and the save gives back every cell it loaded.
#include "card/card.h"
#include "card/rowformat.h"
#include "cardfile/cardfile.h"
#include "cardfile/saveddate.h"
#include "fakeprompts.h"
#include "session/cardsession.h"

#include <cstdint>
#include <cstdlib>
#include <QFile>
#include <QTemporaryDir>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString dir = workDir().path();
    QFile::remove(resolveCardFile(dir, CardFileWriteName));
    writeCardFile(dir + "/Quorvel.ini", data, size);

    const char *locales[] = {"ja_JP", "en_US", "de_DE"};
    const QLocale locale(locales[size % 3]);

    Card loaded;
    FakePrompts starting; // cancels the file-open dialog if the card import is offered
    loadCardAtStartup(loaded, starting, dir, locale);
    if (starting.fileDialogs() != 0) {
        // No card: every cell stays empty and nothing was written.
        for (int i = 0; i < Card::CellCount; ++i)
            if (!loaded.cell(i).empty())
                std::abort();
        return 0;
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
    return 0;
}
