#include "app/accessibletexts.h"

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
} // namespace

void setAccessibleTexts(ToolBar &toolBar, CardGrid &grid, StatusBar &statusBar)
{
    using Panel = WindowInterface::Panel;
    describe(toolBar.entry(), QStringLiteral("抽選番号"),
             QStringLiteral("引かれた番号をカンマで区切って入力します。"));
    describe(toolBar.checkButton(), QStringLiteral("調査"),
             QStringLiteral("入力した番号をカードと照らし合わせ、当たったマスに印を付けます。"));
    describe(&grid, QStringLiteral("ビンゴカード"),
             QStringLiteral("9 × 9 のマス。黒い円は印の付いたマスです。"));
    describe(statusBar.panel(Panel::Checked), QStringLiteral("調査した番号"),
             QStringLiteral("調査した番号を表示します。調査の前は最終確認日を表示します。"));
    describe(statusBar.panel(Panel::Hits), QStringLiteral("当たった番号"),
             QStringLiteral("当たった番号を表示します。"));
}
