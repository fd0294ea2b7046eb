#pragma once

#include <optional>
#include <QString>
#include <QStringList>

// What the program's arguments ask for: open the window (in the current folder, or in the user's
// data folder as the menu's launcher asks), or print a text and end with a status.
struct CommandLine {
    enum class Action { OpenWindow, Exit };
    Action action = Action::OpenWindow;
    // --data-folder: keep the card file in dataFolder() instead of the current folder.
    bool useDataFolder = false;
    // For Exit: the status, and the text for standard output (status 0) or standard error.
    int exitStatus = 0;
    QString output;
};

// Reads the arguments, arguments[0] being the program. Prints nothing and touches no folder.
CommandLine parseCommandLine(const QStringList &arguments);

// The user's data folder for Kivrel: $XDG_DATA_HOME/kivrel, by default ~/.local/share/kivrel.
QString dataFolder();

// Creates dataFolder() when it is missing and makes it the current folder. False when either fails.
bool enterDataFolder();

// Acts on the arguments before anything else runs: prints the usage or the version, or enters the
// data folder. Returns the exit status when the program ends here, nothing when it goes on.
std::optional<int> applyCommandLine(int argc, char *argv[]);
