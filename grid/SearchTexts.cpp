/*
 * Fills one SearchDialogTexts with the wording, font and size of a search dialog in Simplified
 * Chinese; the texts are plain literals that never pass through tr(), so a change of translation
 * leaves them as they are.
 */
#include "grid/SearchTexts.h"

namespace ledgergrid {

SearchDialogTexts chineseSearchTexts()
{
    SearchDialogTexts t;
    t.title = QStringLiteral("查找文本");
    t.textLabel = QStringLiteral("查找内容(&N)：");
    t.scopeLabel = QStringLiteral("查找范围(&I)：");
    t.allColumns = QStringLiteral("<全部>");
    t.matchLabel = QStringLiteral("匹配(&H)：");
    t.matchChoices = {QStringLiteral("区域的任意位置"), QStringLiteral("整个区域"), QStringLiteral("区域的开始位置")};
    t.directionLabel = QStringLiteral("搜索方向(&R)：");
    t.directionChoices = {QStringLiteral("向上"), QStringLiteral("向下"), QStringLiteral("全部")};
    t.caseSensitive = QStringLiteral("区分大小写(&C)");
    t.fuzzy = QStringLiteral("模糊查询(O)");
    t.fuzzyTip = QStringLiteral("忽略全角与半角的差别和空格：“１２.５”可找到“12.5”，“Ｉｎｃｏｍｅ”可找到“Income”。");
    t.findNext = QStringLiteral("继续查找(&F)");
    t.close = QStringLiteral("关闭");
    // The blanks at the inner ends belong to the texts: a search text put straight between the two
    // halves stands apart from both.
    t.notFoundBefore = QStringLiteral("字符 ");
    t.notFoundAfter = QStringLiteral(" 没有找到。");
    // SimSun is not on Linux desktops; fontconfig puts a CJK face in its place.
    t.fontFamily = QStringLiteral("宋体");
    t.fontPixelSize = 12;
    t.clientSize = QSize(505, 124);
    return t;
}

}  // namespace ledgergrid
