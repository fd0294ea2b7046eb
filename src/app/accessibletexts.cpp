#include "app/accessibletexts.h"

#include "app/entryfield.h"
#include "app/statusbar.h"
#include "app/toolbar.h"
#include "render/cardgrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
void describe(QWidget *widget, const QString &name, const QString &description)
{
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

// The grid's description names the rows and columns of the card it shows.
void describeGrid(CardGrid &grid)
{
    const CardShape shape = grid.shape();
    describe(&grid, QStringLiteral("ビンゴカード"),
             QStringLiteral("%1 × %2 のマス。黒い円は印の付いたマスです。F6 で入力欄と切り替え、"
                            "メニュー キーでマークや取り消しを選べます。")
                 .arg(shape.rows)
                 .arg(shape.columns));
}
} // namespace

void setAccessibleTexts(ToolBar &toolBar, CardGrid &grid, StatusBar &statusBar)
{
    using Panel = StatusBar::Panel;
    describe(toolBar.entry(), QStringLiteral("抽選番号"),
             QStringLiteral("引かれた番号をカンマで区切って入力します。Enter で調査します。"));
    toolBar.entry()->setToolTip(
        QStringLiteral("引かれた番号をカンマで区切って入力し、Enter で調査します。"));
    describe(toolBar.checkButton(), QStringLiteral("調査"),
             QStringLiteral("入力した番号をカードと照らし合わせ、当たったマスに印を付けます。"));
    toolBar.checkButton()->setToolTip(
        QStringLiteral("入力した番号をカードと照らし合わせます（入力欄で Enter）。"));
    describeGrid(grid);
    QObject::connect(&grid, &CardGrid::shapeChanged, &grid, [&grid] { describeGrid(grid); });
    // No name of their own for the panels: a label's name is the text it shows, the numbers
    // checked and hit, and a name set here would stand in its place.
    statusBar.panel(Panel::Checked)
        ->setAccessibleDescription(
            QStringLiteral("調査した番号。調査の前は最終確認日を表示します。"));
    statusBar.panel(Panel::Hits)->setAccessibleDescription(QStringLiteral("当たった番号。"));
}
