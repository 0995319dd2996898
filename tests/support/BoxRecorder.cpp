/*
 * Stands in for the program's box presenter from construction to destruction, and hands back the
 * one it found. Recorders that overlap must therefore end in reverse order of their making.
 */
#include "support/BoxRecorder.h"

BoxRecorder::BoxRecorder()
{
    // The presenter holds this object's address, so the recorder must stay where it was built. A
    // box is recorded before its answer is chosen.
    previous_ = dialogs::setPresenter([this](const dialogs::Box& box) {
        boxes.push_back(box);
        if (answers.empty())
            return box.defaultAnswer;
        const dialogs::Answer a = answers.front();
        answers.pop_front();
        return a;
    });
}

BoxRecorder::~BoxRecorder()
{
    dialogs::setPresenter(std::move(previous_));
}

QStringList BoxRecorder::texts() const
{
    QStringList out;
    for (const auto& b : boxes)
        out << b.text;
    return out;
}

QStringList BoxRecorder::notices() const
{
    QStringList out;
    for (const auto& b : boxes) {
        if (b.text.startsWith(QLatin1String("SelectedIndex = ")))
            out << b.text;
    }
    return out;
}

QList<int> BoxRecorder::noticeIndexes() const
{
    QList<int> out;
    // 16 is the length of "SelectedIndex = "; a rest that is no number would give 0.
    for (const QString& n : notices())
        out << n.mid(16).toInt();
    return out;
}

QStringList BoxRecorder::errors() const
{
    QStringList out;
    for (const auto& b : boxes) {
        if (b.icon == dialogs::Icon::Critical)
            out << b.text;
    }
    return out;
}
