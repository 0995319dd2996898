/*
 * Turns a short text script into input on the ledger window. play() splits the script at blanks
 * and handles the steps in order: the prefixed ones become typing or mouse clicks, and the rest
 * are looked up with keyNamed() and sent as key strokes. An unknown step fails the test and ends
 * the script, with the earlier steps already carried out.
 */
#include "support/KeyScript.h"

#include "support/LedgerWindow.h"

#include <QTest>
#include <map>

// Names match exactly, case included: "Tab" is found, "tab" is not.
std::optional<KeyStroke> keyNamed(const QString& name)
{
    // Built on the first call and kept. Shift+Tab is listed as Key_Backtab with Shift, since that
    // is how Qt reports it; Shift+Enter keeps the key of Enter.
    static const std::map<QString, KeyStroke> keys{
        {QStringLiteral("Tab"), {Qt::Key_Tab, Qt::NoModifier}},
        {QStringLiteral("S-Tab"), {Qt::Key_Backtab, Qt::ShiftModifier}},
        {QStringLiteral("Enter"), {Qt::Key_Return, Qt::NoModifier}},
        {QStringLiteral("S-Enter"), {Qt::Key_Return, Qt::ShiftModifier}},
        {QStringLiteral("Left"), {Qt::Key_Left, Qt::NoModifier}},
        {QStringLiteral("Right"), {Qt::Key_Right, Qt::NoModifier}},
        {QStringLiteral("Home"), {Qt::Key_Home, Qt::NoModifier}},
        {QStringLiteral("End"), {Qt::Key_End, Qt::NoModifier}},
        {QStringLiteral("C-Home"), {Qt::Key_Home, Qt::ControlModifier}},
        {QStringLiteral("C-End"), {Qt::Key_End, Qt::ControlModifier}},
        {QStringLiteral("Up"), {Qt::Key_Up, Qt::NoModifier}},
        {QStringLiteral("Down"), {Qt::Key_Down, Qt::NoModifier}},
        {QStringLiteral("PgUp"), {Qt::Key_PageUp, Qt::NoModifier}},
        {QStringLiteral("PgDn"), {Qt::Key_PageDown, Qt::NoModifier}},
        {QStringLiteral("Ins"), {Qt::Key_Insert, Qt::NoModifier}},
        {QStringLiteral("F2"), {Qt::Key_F2, Qt::NoModifier}},
        {QStringLiteral("Esc"), {Qt::Key_Escape, Qt::NoModifier}},
        {QStringLiteral("A-Down"), {Qt::Key_Down, Qt::AltModifier}},
        {QStringLiteral("A-Up"), {Qt::Key_Up, Qt::AltModifier}},
        {QStringLiteral("C-Del"), {Qt::Key_Delete, Qt::ControlModifier}},
        {QStringLiteral("C-Quote"), {Qt::Key_Apostrophe, Qt::ControlModifier}},
        {QStringLiteral("C-F"), {Qt::Key_F, Qt::ControlModifier}},
        {QStringLiteral("F5"), {Qt::Key_F5, Qt::NoModifier}},
        {QStringLiteral("C-Z"), {Qt::Key_Z, Qt::ControlModifier}},
        {QStringLiteral("C-Y"), {Qt::Key_Y, Qt::ControlModifier}},
        {QStringLiteral("C-S-Z"), {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}},
    };
    const auto it = keys.find(name);
    if (it == keys.end())
        return std::nullopt;
    return it->second;
}

void play(LedgerWindow& w, const QString& script)
{
    // Blanks separate steps, so typed text can't hold one: "type:a b" types "a" and then fails on
    // the unknown step "b".
    for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
        if (step.startsWith(QLatin1String("type:"))) {
            // 5 is the length of "type:"; the branches below skip 6 and 7 characters for their own
            // prefixes.
            w.type(step.mid(5));
        } else if (step.startsWith(QLatin1String("click:"))) {
            // "click:2,3" gives "2" and "3", so row 2, column 3. The comma is required, as both
            // parts are read without a check; a part that is no number counts as 0.
            const QStringList rc = step.mid(6).split(u',');
            w.click(rc[0].toInt(), rc[1].toInt());
        } else if (step.startsWith(QLatin1String("dclick:"))) {
            const QStringList rc = step.mid(7).split(u',');
            w.doubleClick(rc[0].toInt(), rc[1].toInt());
        } else {
            const std::optional<KeyStroke> stroke = keyNamed(step);
            if (!stroke) {
                QTest::qFail(qPrintable(QStringLiteral("unknown step %1").arg(step)), __FILE__, __LINE__);
                // qFail() records the failure and normally comes back, so the return is what keeps
                // the empty stroke from being used.
                return;
            }
            w.key(stroke->key, stroke->modifiers);
        }
    }
}
