#pragma once

#include <memory>
#include <optional>
#include <QString>
#include <QtGlobal>
#include <string>

// Everything the card and check core needs of the main window. The window implements it;
// tests implement it with a fake that records the calls and answers with scripted choices.
//
// Cell texts, the entry text and the panel texts are code page 932 bytes. Dialog texts are
// the program's own fixed texts, so they travel as QString.
// A colour as (red, green, blue); the core links no GUI module, so it has no QColor.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

inline constexpr Rgb Red{255, 0, 0};
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb Blue{0, 0, 255};

// A long read's report to the user: the reader calls advance() as its bytes come in.
class ProgressReport
{
public:
    virtual ~ProgressReport() = default;
    // done of total bytes are read; false once the user asked to cancel.
    virtual bool advance(qint64 done, qint64 total) = 0;
};

class WindowInterface
{
public:
    enum class Panel { Checked = 0, Hits = 1 };
    enum class DialogKind { Confirmation, Information };
    enum class Buttons { YesNo, Ok };
    enum class Answer { Yes, No, Ok, Closed };

    virtual ~WindowInterface() = default;

    // The whole text of the entry field.
    virtual std::string entryText() const = 0;

    virtual void setPanelText(Panel panel, const std::string &text) = 0;

    // Paints one cell at once, on the screen before this returns, whatever the painting gate holds.
    // A label of one byte is drawn with a blank in front of it.
    virtual void paintCellNow(int column, int row, Rgb fill, Rgb disc,
                              const std::string &label) = 0;

    // The win celebration; returns once its closing message was closed.
    virtual void playCelebration() = 0;

    // The plain message box: caption the application title, no icon, one "OK".
    virtual void showMessage(const QString &text) = 0;

    // A modal message dialog: Confirmation is "確認" with the question icon, Information is "情報"
    // with the information icon. Returns the button chosen; the close box answers Closed.
    virtual Answer messageDialog(DialogKind kind, const QString &text, Buttons buttons) = 0;

    // The file-open dialog; the chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> chooseCardTextFile() = 0;

    // Starts reporting a read named by text. The window shows it, modal with Cancel, only once the
    // read has taken about half a second; it goes when the report is destroyed.
    virtual std::unique_ptr<ProgressReport> startProgress(const QString &text) = 0;
};
