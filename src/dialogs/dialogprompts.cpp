#include "dialogs/dialogprompts.h"

#include "dialogs/readprogress.h"

#include <functional>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace
{

// Makes dialog a transient of window, so that the window manager keeps it over that window and it
// leaves with it; nothing while window is not on the screen. The window is no parent widget: the
// box would take on its font and colours.
void makeTransientFor(QWidget &dialog, const QWidget *window)
{
    if (!window || !window->isVisible() || !window->windowHandle())
        return;
    dialog.winId(); // the dialog's native window, to be given its transient parent
    if (QWindow *handle = dialog.windowHandle())
        handle->setTransientParent(window->windowHandle());
}

// How far the window manager's frame reaches out from window's own area on each side.
QMargins frameMargins(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

// A box modal for the whole application, centred on the screen, or on window where one is given
// and on the screen.
class MessageBox : public QMessageBox
{
public:
    MessageBox(QMessageBox::Icon icon, const QString &caption, const QString &text,
               const BoxOwner &owner)
        : m_owner(owner.window && owner.window->isVisible() ? owner.window : nullptr),
          m_centredOn(owner.centred ? m_owner : nullptr)
    {
        setIcon(icon);
        setWindowTitle(caption);
        setText(text);
        setTextFormat(Qt::PlainText);
        setWindowModality(Qt::ApplicationModal);
        makeTransientFor(*this, owner.window);
    }

    // Whether the box was shut from its title bar rather than with a button or a key.
    bool closedFromTitleBar() const { return m_closedFromTitleBar; }

protected:
    void showEvent(QShowEvent *event) override
    {
        // Qt centres a box on the active window; ours go to the middle of the screen, or of the
        // window they are centred on.
        QMessageBox::showEvent(event);
        // The frame is centred. The window manager tells the box's frame only once the box is on
        // the screen: until then it is taken to be that of the window the box belongs to.
        QMargins margins = frameMargins(*this);
        if (margins.isNull() && m_owner)
            margins = frameMargins(*m_owner);
        const QSize frame = size().grownBy(margins);
        QPoint centre;
        if (m_centredOn)
            centre = m_centredOn->frameGeometry().center();
        else if (const QScreen *display = screen())
            centre = display->availableGeometry().center();
        else
            return;
        const QPoint frameTopLeft = centre - QRect(QPoint(0, 0), frame).center();
        // setGeometry() places the window inside the frame, whether the frame is known or not.
        setGeometry(QRect(frameTopLeft + QPoint(margins.left(), margins.top()), size()));
    }

    void closeEvent(QCloseEvent *event) override
    {
        // A button or Esc ends the box through done(), which hides it without a close event; a
        // spontaneous close comes from the window system.
        m_closedFromTitleBar = event->spontaneous();
        QMessageBox::closeEvent(event);
    }

private:
    QPointer<const QWidget> m_owner; // on the screen
    QPointer<const QWidget> m_centredOn;
    bool m_closedFromTitleBar = false;
};

// A box with the one button "OK", which Enter and Esc press too.
void runOkBox(const BoxOwner &owner, QMessageBox::Icon icon, const QString &caption,
              const QString &text, const QString &description, const QString &informativeText)
{
    MessageBox box(icon, caption, text, owner);
    box.setAccessibleDescription(description);
    box.setInformativeText(informativeText);
    // Each line of the informative text stays one line, however narrow the text above it: Qt
    // wraps it to that width otherwise. Its label is found by the name Qt gives it.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setWordWrap(false);
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

// Notes the quit event on its way to the application, and lets it go on.
class QuitWatch : public QObject
{
public:
    bool quitSeen() const { return m_quitSeen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
            m_quitSeen = true;
        return false;
    }

private:
    bool m_quitSeen = false;
};

// The file dialog, modal for the whole application, for one file or one folder; what was chosen,
// or nothing when the user cancelled.
std::optional<QString> runFileDialog(const BoxOwner &owner, QFileDialog::FileMode mode,
                                     const std::function<void(QFileDialog &)> &setUp = {})
{
    QFileDialog fileDialog;
    makeTransientFor(fileDialog, owner.window);
    if (setUp)
        setUp(fileDialog);
    fileDialog.setWindowModality(Qt::ApplicationModal);
    fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
    fileDialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        fileDialog.setOption(QFileDialog::ShowDirsOnly);
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return std::nullopt;
    return fileDialog.selectedFiles().constFirst();
}

} // namespace

DialogPrompts::DialogPrompts()
{
    if (QCoreApplication *application = QCoreApplication::instance()) {
        m_quitWatch = std::make_unique<QuitWatch>();
        application->installEventFilter(m_quitWatch.get());
    }
}

DialogPrompts::~DialogPrompts() = default;

bool DialogPrompts::areBoxesShut() const
{
    return m_boxesShut || (m_quitWatch && static_cast<const QuitWatch &>(*m_quitWatch).quitSeen());
}

void DialogPrompts::message(Box box, const QString &text, const QString &description,
                            const QString &informativeText)
{
    if (areBoxesShut())
        return;
    // The card's name, where it is given, comes first.
    const QString named = m_cardName.isEmpty() || informativeText.isEmpty()
                              ? m_cardName + informativeText
                              : m_cardName + u'\n' + informativeText;
    switch (box) {
    case Box::Plain:
        runOkBox(m_owner, QMessageBox::NoIcon, ApplicationTitle, text, description, named);
        return;
    case Box::Confirmation:
        runOkBox(m_owner, QMessageBox::Question, QStringLiteral("確認"), text, description, named);
        return;
    case Box::Information:
        runOkBox(m_owner, QMessageBox::Information, QStringLiteral("情報"), text, description,
                 named);
        return;
    case Box::Error:
        runOkBox(m_owner, QMessageBox::Critical, ApplicationTitle, text, description, named);
        return;
    }
}

Prompts::Answer DialogPrompts::question(const QString &text, Answer defaultAnswer)
{
    if (areBoxesShut())
        return Answer::Closed;
    MessageBox box(QMessageBox::Question, QStringLiteral("確認"), text, m_owner);
    box.setInformativeText(m_cardName);
    QPushButton *yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(defaultAnswer == Answer::No ? no : yes);
    box.setEscapeButton(no);
    box.exec();
    if (box.closedFromTitleBar())
        return Answer::Closed;
    return box.clickedButton() == yes ? Answer::Yes : Answer::No;
}

std::optional<QString> DialogPrompts::chooseCardTextFile()
{
    if (areBoxesShut())
        return std::nullopt;
    // AnyFile takes a typed name that does not exist; opening it then fails with the reason.
    return runFileDialog(m_owner, QFileDialog::AnyFile);
}

std::optional<QString> DialogPrompts::chooseCardToRead(const QString &startFolder)
{
    if (areBoxesShut())
        return std::nullopt;
    return runFileDialog(m_owner, QFileDialog::AnyFile, [&](QFileDialog &fileDialog) {
        fileDialog.setWindowTitle(QStringLiteral("カードを読み込む"));
        fileDialog.setNameFilters(
            {QStringLiteral("カード (*.txt *.TXT)"),
             QStringLiteral("カードファイル (Quorvel.ini QUORVEL.ini quorvel.ini)"),
             QStringLiteral("すべてのファイル (*)")});
        fileDialog.setDirectory(startFolder);
    });
}

std::optional<QString> DialogPrompts::chooseCardFolder()
{
    if (areBoxesShut())
        return std::nullopt;
    return runFileDialog(m_owner, QFileDialog::Directory);
}

std::unique_ptr<ProgressReport> DialogPrompts::startProgress(const QString &text)
{
    return std::make_unique<ReadProgress>(text);
}
