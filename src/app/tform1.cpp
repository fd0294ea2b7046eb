#include "app/tform1.h"

#include "app/dialogs.h"
#include "app/errorboundary.h"
#include "app/toolbar.h"
#include "card/card.h"
#include "card/cardfile.h"
#include "card/cp932.h"
#include "check/drawcheck.h"
#include "render/cardgrid.h"
#include "render/celllook.h"
#include "render/drawing.h"
#include "render/paintinggate.h"
#include "render/waitseconds.h"

#include <chrono>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStatusBar>

namespace
{

constexpr int ClientWidth = 301;
constexpr int ClientHeight = 349;
constexpr int ToolBarHeight = 29;
constexpr int StatusBarHeight = 19;
constexpr int CelebrationRadius = 96;

QColor toColor(Rgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QFont windowFont()
{
    QFont font;
    // The second face stands in where the first is not installed.
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setPixelSize(12);
    return font;
}

// A seed from the clock's nanoseconds, so every celebration plays its own colours.
QRandomGenerator generatorSeededFromClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds =
        quint64(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    const quint32 seed[] = {quint32(nanoseconds), quint32(nanoseconds >> 32)};
    return QRandomGenerator(std::begin(seed), std::end(seed));
}

} // namespace

TForm1::TForm1(Dialogs &dialogs, WaitFunction wait, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_dialogs(dialogs), m_wait(wait ? std::move(wait) : WaitFunction(waitSeconds))
{
    setWindowTitle(QStringLiteral("Tallyfen for Zennaby"));
    setFixedSize(ClientWidth, ClientHeight);
    move(244, 123);
    setFont(windowFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    // A repaint on every (de)activation would take a new hit's blue disc off the screen as soon
    // as the message box after the check opens.
    setPalette(sameWhenInactive(colours));
    setAutoFillBackground(true);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setGeometry(0, ClientHeight - StatusBarHeight, ClientWidth, StatusBarHeight);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setAutoFillBackground(true); // opaque over a celebration's field
    StatusBar1->setFont(QFont());            // the desktop's own status bar font, not the window's
    for (int i = 0; i < 2; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setFixedWidth(50);
        m_panels[i] = panel;
    }
    StatusBar1->addWidget(m_panels[0]);
    StatusBar1->addWidget(m_panels[1], 1); // the last panel runs to the bar's right end
    m_panels[1]->setMinimumWidth(0);
    m_panels[1]->setMaximumWidth(QWIDGETSIZE_MAX);

    ToolBar1 = new ToolBar(this);
    ToolBar1->setGeometry(0, 0, ClientWidth, ToolBarHeight);

    DrawGrid1 = new CardGrid(
        [this](QPainter &painter, int column, int row, const QColor &textColour) {
            drawGridCell(painter, column, row, textColour);
        },
        this);
    DrawGrid1->setGeometry(0, ToolBarHeight, CardGrid::Side, CardGrid::Side);

    Edit1 = new QLineEdit(ToolBar1);
    Edit1->setGeometry(0, 2, 265, 20);
    Edit1->setText(QStringLiteral("Edit1"));
    Edit1->installEventFilter(this);

    SpeedButton4 = new QPushButton(QStringLiteral("調査"), ToolBar1);
    SpeedButton4->setGeometry(265, 2, 35, 20);
    SpeedButton4->setFocusPolicy(Qt::NoFocus);
    SpeedButton4->setAutoDefault(false);
    connect(SpeedButton4, &QPushButton::clicked, this,
            [this] { guarded([this] { SpeedButton4Click(); }); });

    // What a screen reader announces; the grid's cells tell their own text and marking.
    Edit1->setAccessibleName(QStringLiteral("抽選番号"));
    Edit1->setAccessibleDescription(QStringLiteral("引かれた番号をカンマで区切って入力します。"));
    SpeedButton4->setAccessibleName(QStringLiteral("調査"));
    SpeedButton4->setAccessibleDescription(
        QStringLiteral("入力した番号をカードと照らし合わせ、当たったマスに印を付けます。"));
    DrawGrid1->setAccessibleName(QStringLiteral("ビンゴカード"));
    DrawGrid1->setAccessibleDescription(
        QStringLiteral("9 × 9 のマス。黒い円は印の付いたマスです。"));
    m_panels[0]->setAccessibleName(QStringLiteral("調査した番号"));
    m_panels[0]->setAccessibleDescription(
        QStringLiteral("調査した番号を表示します。調査の前は最終確認日を表示します。"));
    m_panels[1]->setAccessibleName(QStringLiteral("当たった番号"));
    m_panels[1]->setAccessibleDescription(QStringLiteral("当たった番号を表示します。"));

    m_labelFont = fontWithLineHeight(DrawGrid1->font(), 16);
    m_letterFont = fontWithLineHeight(font(), 96);

    guarded([this] { FormCreate(); });
}

bool TForm1::guarded(const std::function<void()> &body)
{
    return runHandler(m_dialogs, body);
}

void TForm1::FormCreate()
{
    // The outer width, frame included, as far as the window system has told us.
    const int panelWidth = frameGeometry().width() / 2;
    m_panels[0]->setFixedWidth(panelWidth);
    Edit1->clear();

    const auto closeGate = qScopeGuard([] { PaintingEnabled = false; });
    loadCardAtStartup(CardCells, *this, QDir::currentPath());
}

void TForm1::FormClose()
{
    closeCardFile(CardCells, *this, QDir::currentPath());
}

void TForm1::SpeedButton4Click()
{
    runCheck(CardCells, *this);
}

void TForm1::DrawGrid1DrawCell(int column, int row)
{
    if (PaintingEnabled)
        RepaintCardCell(column, row);
}

void TForm1::FormPaint()
{
    PaintingEnabled = true;
}

void TForm1::Edit1DblClick()
{
    Edit1->clear();
}

void TForm1::FormDblClick()
{
    DrawGrid1->show();
    PaintingEnabled = true;
}

void TForm1::RepaintCardCell(int column, int row)
{
    const std::string_view text = trimmed(CardCells.cell(column, row));
    if (text == "**")
        paintCellNow(column, row, Red, Black, {});
    else
        paintCellNow(column, row, Red, White, std::string(text));
}

void TForm1::DrawDisc(int x, int y, int radius, const QColor &colour, QPainter &canvas)
{
    fillInscribedEllipse(canvas, QRect(x - radius, y - radius, 2 * radius, 2 * radius), colour);
}

std::string TForm1::entryText() const
{
    return toCp932(Edit1->text());
}

void TForm1::setPanelText(Panel panel, const std::string &text)
{
    // The panels are narrow and a long list of numbers runs past their end; the tool tip shows
    // the whole text.
    const QString shown = fromCp932(text);
    m_panels[int(panel)]->setText(shown);
    m_panels[int(panel)]->setToolTip(shown);
}

void TForm1::paintCellNow(int column, int row, Rgb fill, Rgb disc, const std::string &label)
{
    if (m_canvas) {
        paintCellLook(*m_canvas, DrawGrid1->cellRect(column, row), toColor(fill), toColor(disc),
                      cellLabel(label), m_canvasTextColour, m_labelFont);
        return;
    }
    // Qt draws only while a widget repaints: have the grid repaint this cell now, with this
    // picture in place of the card's. Nothing keeps it; the next repaint draws from the card.
    m_pendingCell = PendingCell{column, row, fill, disc, label};
    const auto forget = qScopeGuard([this] { m_pendingCell.reset(); });
    DrawGrid1->viewport()->repaint(DrawGrid1->cellRect(column, row));
}

void TForm1::drawGridCell(QPainter &painter, int column, int row, const QColor &textColour)
{
    m_canvas = &painter;
    m_canvasTextColour = textColour;
    const auto done = qScopeGuard([this] { m_canvas = nullptr; });
    if (m_pendingCell && m_pendingCell->column == column && m_pendingCell->row == row) {
        const PendingCell cell = *m_pendingCell;
        paintCellNow(column, row, cell.fill, cell.disc, cell.label);
        return;
    }
    guarded([&] { DrawGrid1DrawCell(column, row); });
}

void TForm1::playCelebration()
{
    PaintingEnabled = false;
    DrawGrid1->hide();
    const QSize outer = frameGeometry().size();
    QRandomGenerator generator = generatorSeededFromClock();

    // The window shows a frame only while a celebration draws it; should one stop part-way the
    // bare window shows its background, as after any repaint.
    const auto forgetFrame = qScopeGuard([this] {
        m_frame.reset();
        update();
    });
    for (const QChar letter : QStringLiteral("BINGO")) {
        const QColor colour(int(generator.bounded(255)), 0, 0); // 0..254: never full red
        m_frame = CelebrationFrame{outer, colour, QColor(Qt::white), QString(letter)};
        update();
        m_wait(1, 0);
        // The disc in the field's colour takes disc and letter away. The whole frame is set
        // again: a celebration nested in the wait has dropped this one's.
        m_frame = CelebrationFrame{outer, colour, colour, {}};
        update();
    }
    m_dialogs.showMessage(QStringLiteral("おめでとうございます。"));
    DrawGrid1->show();
    PaintingEnabled = true;
}

void TForm1::showMessage(const QString &text)
{
    m_dialogs.showMessage(text);
}

WindowInterface::Answer TForm1::messageDialog(DialogKind kind, const QString &text, Buttons buttons)
{
    return m_dialogs.messageDialog(kind, text, buttons);
}

std::optional<QString> TForm1::chooseCardTextFile()
{
    return m_dialogs.chooseCardTextFile();
}

void TForm1::paintEvent(QPaintEvent *)
{
    guarded([this] { FormPaint(); });
    if (!m_frame)
        return;
    // The field spans the outer size from the client origin; the centre is the outer size's half.
    const CelebrationFrame frame = *m_frame;
    const int cx = frame.outer.width() / 2;
    const int cy = frame.outer.height() / 2;
    QPainter canvas(this);
    canvas.fillRect(QRect(QPoint(0, 0), frame.outer), frame.field);
    DrawDisc(cx, cy, CelebrationRadius, frame.disc, canvas);
    canvas.setFont(m_letterFont);
    canvas.setPen(palette().color(QPalette::WindowText));
    drawOpaqueText(canvas, QPoint(cx - 28, cy - 48), frame.letter, frame.disc);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (guarded([this] { FormClose(); }))
        event->accept();
    else
        event->ignore();
}

void TForm1::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double clicks that a child left unhandled come here too; only the bare client area counts.
    if (childAt(event->position().toPoint()))
        return;
    guarded([this] { FormDblClick(); });
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::MouseButtonDblClick) {
        guarded([this] { Edit1DblClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
