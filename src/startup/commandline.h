#pragma once

#include <optional>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

// What the program's arguments ask for: open the window (in the current folder, or in the user's
// data folder as the menu's launcher asks), a window for each card folder given, or print a text
// and end with a status.
struct CommandLine {
    enum class Action { OpenWindow, Exit };
    Action action = Action::OpenWindow;
    // --data-folder: keep the card file in dataFolder() instead of the current folder.
    bool useDataFolder = false;
    // The card folders given, canonical and each once, in the order given; empty for none.
    QStringList folders;
    // A line for each argument refused (a missing folder, a file that is no card file), for
    // standard error; the others open all the same.
    QString refused;
    // For Exit: the status, and the text for standard output (status 0) or standard error.
    int exitStatus = 0;
    QString output;
};

// Reads the arguments, arguments[0] being the program. Prints nothing and changes nothing; it looks
// at the folders and files named, to tell a card folder from anything else. A card file
// ("Quorvel.ini" in any case) stands for the folder it is named in, also when it is a link. A
// folder whose name is not UTF-8 is refused: nothing could reach it through a QString.
CommandLine parseCommandLine(const QByteArrayList &arguments);
// The same for arguments that are valid UTF-8.
CommandLine parseCommandLine(const QStringList &arguments);

// The user's data folder for Kivrel: $XDG_DATA_HOME/kivrel, by default ~/.local/share/kivrel.
QString dataFolder();

// Creates dataFolder() when it is missing and makes it the current folder. False when either fails.
bool enterDataFolder();

// Acts on the arguments before anything else runs: prints the usage or the version, says which
// arguments it refused, or enters the data folder. Returns the exit status when the program ends
// here, nothing when it goes on with the card folders in folders (none: the current folder).
std::optional<int> applyCommandLine(int argc, char *argv[], QStringList &folders);
