// A second Kivrel, as far as the card journal goes: takes the journal of the card file in a folder
// and holds it until its standard input ends, or until it is killed.
// journalholder JOURNAL_FOLDER CARD_FOLDER
//
// It waits for a line on standard input before it takes the journal, so that a test can start
// several and let them go at once. It then writes the example card with 3 and 15 marked, and
// prints "held" when the journal holds that card afterwards (this run has the lock), else
// "yielded".
#include "card/card.h"
#include "examplecard.h"
#include "journal/cardjournal.h"

#include <cstdio>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 2;

    Card card = exampleCard();
    card.setCell(0, 0, std::string(HitMarker));
    card.setCell(1, 0, std::string(HitMarker));
    CardJournal journal(args[1]);
    if (journal.open(journaledCardFile(args[2])))
        journal.write(card);
    journal.flush();
    std::puts(journal.read() == card ? "held" : "yielded");
    std::fflush(stdout);
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}
