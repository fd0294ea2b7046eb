#include "startup/commandline.h"

#include "cardfile/cardfile.h"

#include <cstdio>
#include <cstdlib>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const QString ProgramName = QStringLiteral("kivrel");

// The usage: what the program does, where the card file is, then the options.
QString usage(const QList<QCommandLineOption> &options)
{
    QString text = QStringLiteral(
        "Usage: kivrel [options] [FOLDER...]\n"
        "Follows bingo cards during a game: 9 x 9, the 75-ball 5 x 5, the 90-ball 3 x 9 or any\n"
        "shape from 3 x 3 up. Type the numbers drawn so far, separated by commas, and check\n"
        "them; Kivrel marks the matching cells and judges the card's lines.\n"
        "\n"
        "The card file, QUORVEL.ini, is read at start and saved at close in the current folder;\n"
        "with --data-folder, as the desktop menu starts Kivrel, in $XDG_DATA_HOME/kivrel\n"
        "(by default ~/.local/share/kivrel).\n"
        "\n"
        "With FOLDERs, each folder's card opens in a window of its own (a card file given\n"
        "stands for its folder); one entry checks every card, and each title says how many\n"
        "hits its card still needs. Folders that are all open in a running Kivrel already\n"
        "have their windows raised there, and this start ends.\n"
        "\n"
        "Keys:\n"
        "  Enter               check the numbers in the entry field\n"
        "  F6                  move between the entry field and the card's current cell\n"
        "  Up, Down, Left, Right\n"
        "                      on the card and in the shape dialog: move the current cell\n"
        "  Menu, Shift+F10     the card's menu on the current cell: mark or unmark it by hand\n"
        "  Alt+Backspace       undo the last change to the card (also Ctrl+Z on the card)\n"
        "  Alt+Shift+Backspace redo it (also Ctrl+Shift+Z or Ctrl+Y on the card)\n"
        "  Ctrl+O              read a new card from a card text file\n"
        "  Ctrl+V              on the card: read a new card from the clipboard's text\n"
        "  Ctrl+N              open another card folder beside this one\n"
        "  Ctrl+P              choose the shape that completes a card\n"
        "  Space               in the shape dialog's preview: set or clear the current cell\n"
        "\n"
        "Options:\n");
    for (const QCommandLineOption &option : options) {
        QStringList names;
        for (const QString &name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        // A description of several lines continues under its first line.
        QString description = option.description();
        description.replace(QLatin1Char('\n'),
                            QStringLiteral("\n") + QString(22, QLatin1Char(' ')));
        text +=
            QStringLiteral("  %1%2\n").arg(names.join(QStringLiteral(", ")), -20).arg(description);
    }
    return text;
}

CommandLine exitWith(int status, const QString &output)
{
    CommandLine commandLine;
    commandLine.action = CommandLine::Action::Exit;
    commandLine.exitStatus = status;
    commandLine.output = output;
    return commandLine;
}

// The argument as a line of standard error can show it: a byte that is not UTF-8 shows as "?".
QString shownName(const QByteArray &argument)
{
    QString name = QFile::decodeName(argument);
    return QByteArrayView(argument).isValidUtf8() ? name
                                                  : name.replace(QChar::ReplacementCharacter, u'?');
}

// The card folder that an argument names, canonical: the folder itself, or the folder a card file
// is named in (also when it is a link to a file elsewhere, perhaps under another name); else why
// not. By its bytes, since a QString cannot carry a name that is not UTF-8; such a folder is
// refused, as nothing after this could reach it by its name.
struct NamedFolder {
    QString path;    // empty when refused
    QString refusal; // why
};

NamedFolder folderOf(const QByteArray &argument)
{
    const auto refused = [](const char *why) { return NamedFolder{{}, QLatin1String(why)}; };
    struct stat info {
    };
    QByteArray folder;
    if (::stat(argument.constData(), &info) != 0)
        return refused("no such folder");
    if (S_ISDIR(info.st_mode)) {
        folder = argument;
    } else {
        const qsizetype slash = argument.lastIndexOf('/');
        if (!S_ISREG(info.st_mode) ||
            QFile::decodeName(argument.mid(slash + 1))
                    .compare(QLatin1String(CardFileReadName), Qt::CaseInsensitive) != 0)
            return refused("not a card folder or card file");
        folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : argument.left(slash);
    }
    char *canonical = ::realpath(folder.constData(), nullptr);
    if (!canonical)
        return refused("no such folder");
    folder = canonical;
    std::free(canonical);
    if (!QByteArrayView(folder).isValidUtf8())
        return refused("the folder's name is not valid UTF-8");
    return {QFile::decodeName(folder), {}};
}

// Whether the current folder's path is valid UTF-8; true when the system has no path for it.
bool currentFolderNameIsUtf8()
{
    char *path = ::getcwd(nullptr, 0);
    const bool isUtf8 = !path || QByteArrayView(path).isValidUtf8();
    std::free(path);
    return isUtf8;
}

} // namespace

CommandLine parseCommandLine(const QByteArrayList &arguments)
{
    QStringList decoded;
    for (const QByteArray &argument : arguments)
        decoded << QFile::decodeName(argument);

    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this usage and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and exit."));
    const QCommandLineOption dataFolderOption(
        QStringLiteral("data-folder"),
        QStringLiteral("Keep the card file in $XDG_DATA_HOME/kivrel, created when missing,\n"
                       "instead of the current folder (the menu's launcher passes this)."));
    const QList<QCommandLineOption> options{help, version, dataFolderOption};

    QCommandLineParser parser;
    parser.addOptions(options);
    // "-help" and "-version" work too, as in other Qt programs, rather than as runs of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);

    const QString text = usage(options);
    if (!parser.parse(decoded))
        return exitWith(2, QStringLiteral("%1: %2\n%3").arg(ProgramName, parser.errorText(), text));
    if (parser.isSet(help))
        return exitWith(0, text);
    if (parser.isSet(version))
        return exitWith(0,
                        QStringLiteral("%1 %2\n").arg(ProgramName, QStringLiteral(KIVREL_VERSION)));

    CommandLine commandLine;
    commandLine.useDataFolder = parser.isSet(dataFolderOption);
    const QStringList given = parser.positionalArguments();
    if (commandLine.useDataFolder && !given.isEmpty())
        return exitWith(
            2, QStringLiteral("%1: --data-folder takes no folder\n%2").arg(ProgramName, text));
    // The parser gives the folders decoded; their bytes are the arguments they came from, which
    // are in the same order.
    qsizetype next = 1;
    for (const QString &argument : given) {
        while (next < decoded.size() && decoded[next] != argument)
            ++next;
        const QByteArray bytes = next < arguments.size() ? arguments[next++] : QByteArray();
        const NamedFolder folder = folderOf(bytes);
        if (folder.path.isEmpty()) {
            commandLine.refused +=
                QStringLiteral("%1: %2: %3\n").arg(ProgramName, shownName(bytes), folder.refusal);
            continue;
        }
        if (!commandLine.folders.contains(folder.path))
            commandLine.folders << folder.path;
    }
    if (!given.isEmpty() && commandLine.folders.isEmpty())
        return exitWith(2, commandLine.refused + text);
    return commandLine;
}

CommandLine parseCommandLine(const QStringList &arguments)
{
    QByteArrayList bytes;
    for (const QString &argument : arguments)
        bytes << QFile::encodeName(argument);
    return parseCommandLine(bytes);
}

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kivrel");
}

bool enterDataFolder()
{
    const QString folder = dataFolder();
    return QDir().mkpath(folder) && QDir::setCurrent(folder);
}

std::optional<int> applyCommandLine(int argc, char *argv[], QStringList &folders)
{
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);

    const CommandLine commandLine = parseCommandLine(arguments);
    if (commandLine.action == CommandLine::Action::Exit) {
        std::FILE *stream = commandLine.exitStatus == 0 ? stdout : stderr;
        std::fputs(commandLine.output.toLocal8Bit().constData(), stream);
        return commandLine.exitStatus;
    }
    std::fputs(commandLine.refused.toLocal8Bit().constData(), stderr);
    folders = commandLine.folders;
    if (commandLine.useDataFolder && !enterDataFolder()) {
        std::fprintf(stderr, "kivrel: cannot create or enter the folder %s\n",
                     qPrintable(QDir::toNativeSeparators(dataFolder())));
        return 1;
    }
    // The current folder is found again by its name each time the card file is read or written,
    // which a QString cannot carry when it is not UTF-8.
    if (folders.isEmpty() && !commandLine.useDataFolder && !currentFolderNameIsUtf8()) {
        std::fputs("kivrel: the current folder's name is not valid UTF-8\n", stderr);
        return 1;
    }
    return std::nullopt;
}
