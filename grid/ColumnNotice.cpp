/*
 * Turns a column index into text and hands it to the shell's dialog: 3 gives "SelectedIndex = 3",
 * -1 gives "SelectedIndex = -1".
 */
#include "grid/ColumnNotice.h"

#include "platform/shell/Dialogs.h"

namespace ledgergrid {

QString columnNoticeText(int index)
{
    return QStringLiteral("SelectedIndex = ") + QString::number(index);
}

void showColumnNotice(QWidget* owner, int index)
{
    dialogs::Box box;
    box.owner = owner;
    box.title = QString();
    box.text = columnNoticeText(index);
    box.icon = dialogs::Icon::None;
    box.buttons = dialogs::Buttons::Ok;
    dialogs::show(box);
}

}  // namespace ledgergrid
