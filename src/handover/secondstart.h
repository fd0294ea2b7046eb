#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

class Prompts;

// A start on card folders that another running Kivrel holds: when every folder's journal is
// locked by another process, the Kivrel that answers on the first folder's socket is asked to raise
// them all. True when it answered that it did: this start then ends with status 0. False where the
// start goes on to open its own windows: a journal not locked (a normal start, which asks
// nothing), a refusal or no answer once the journals are free again. Where nothing raised the
// folders and their journals are still locked, the user is told in an error box, and the start
// goes on as before, without a journal for those cards.
// folders are absolute and canonical, none for the current folder; journalFolder and runtimeFolder
// as the running Kivrel has them (either empty: nothing to ask).
bool handOverToRunningKivrel(const QStringList &folders, const QString &journalFolder,
                             const QString &runtimeFolder, Prompts &prompts,
                             int answerWaitMs = 3000);

// The outer rectangles of the windows on display of the other Kivrels that answer on a socket in
// runtimeFolder, each once: those a new game's windows go beside. A socket no Kivrel answers on
// is passed over; all the answers together wait answerWaitMs at the most.
std::vector<QRect> otherKivrelWindows(const QString &runtimeFolder, const QString &display,
                                      int answerWaitMs = 1000);
