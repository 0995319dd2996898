#pragma once

#include <QString>

class QWidget;

namespace ledgergrid {

// "SelectedIndex = " and the index in decimal.
QString columnNoticeText(int index);

// The column notice: a modal box owned by `owner`, empty caption, one OK
// button, no icon; returns when the user closes it.
void showColumnNotice(QWidget* owner, int index);

}  // namespace ledgergrid
