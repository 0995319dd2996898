#pragma once

#include "platform/shell/Dialogs.h"

#include <QStringList>
#include <deque>
#include <vector>

// Records every message box instead of showing it, answering each with the
// next queued answer (or the box's default).
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<dialogs::Box> boxes;
    std::deque<dialogs::Answer> answers;

    // The texts of the boxes shown so far, and of the column notices alone.
    QStringList texts() const;
    QStringList notices() const;
    // Notices as their indexes: "SelectedIndex = 3" gives 3.
    QList<int> noticeIndexes() const;
    QStringList errors() const;
    void clear() { boxes.clear(); }

private:
    dialogs::Presenter previous_;
};
