#include "startup/commandline.h"

#include "cardfile/cardfile.h"

#include <cstdio>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

const QString ProgramName = QStringLiteral("kivrel");

// The usage: what the program does, where the card file is, then the options.
QString usage(const QList<QCommandLineOption> &options)
{
    QString text = QStringLiteral(
        "Usage: kivrel [options] [FOLDER...]\n"
        "Follows 9 x 9 bingo cards during a game: type the numbers drawn so far, separated\n"
        "by commas, and check them; Kivrel marks the matching cells and judges the card's lines.\n"
        "\n"
        "The card file, QUORVEL.ini, is read at start and saved at close in the current folder;\n"
        "with --data-folder, as the desktop menu starts Kivrel, in $XDG_DATA_HOME/kivrel\n"
        "(by default ~/.local/share/kivrel).\n"
        "\n"
        "With FOLDERs, each folder's card opens in a window of its own (a card file given\n"
        "stands for its folder); one entry checks every card, and each title says how many\n"
        "hits its card still needs.\n"
        "\n"
        "Keys:\n"
        "  Enter               check the numbers in the entry field\n"
        "  F6                  move between the entry field and the card's current cell\n"
        "  Menu, Shift+F10     the card's menu on the current cell: mark or unmark it by hand\n"
        "  Alt+Backspace       undo the last change to the card (also Ctrl+Z on the card)\n"
        "  Alt+Shift+Backspace redo it (also Ctrl+Shift+Z or Ctrl+Y on the card)\n"
        "  Ctrl+O              read a new card from a card text file\n"
        "  Ctrl+V              on the card: read a new card from the clipboard's text\n"
        "  Ctrl+N              open another card folder beside this one\n"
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

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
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
    if (!parser.parse(arguments))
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
    for (const QString &argument : given) {
        const QFileInfo info(argument);
        QString folder;
        if (info.isDir())
            folder = info.canonicalFilePath();
        else if (info.isFile() &&
                 info.fileName().compare(QLatin1String(CardFileReadName), Qt::CaseInsensitive) == 0)
            folder = info.canonicalPath();
        if (folder.isEmpty()) {
            commandLine.refused +=
                QStringLiteral("%1: %2: %3\n")
                    .arg(ProgramName, argument,
                         info.exists() ? QStringLiteral("not a card folder or card file")
                                       : QStringLiteral("no such folder"));
            continue;
        }
        if (!commandLine.folders.contains(folder))
            commandLine.folders << folder;
    }
    if (!given.isEmpty() && commandLine.folders.isEmpty())
        return exitWith(2, commandLine.refused + text);
    return commandLine;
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
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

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
    return std::nullopt;
}
