#pragma once

#include <QString>

// Told of every change of a data set's rows and state; controls that show a
// data set implement it.
//
// A change told in two steps, before it ("about to") and once it is made,
// reaches the links before it in the order they were added and after it in
// the reverse order: a link added after another sees the change within that
// one's, as a grid's model does within the grid.
class DataLink {
public:
    virtual ~DataLink() = default;

    // The rows as a whole: every row is about to be replaced, as the data
    // set opens or closes, and then it has opened or closed.
    virtual void rowsAboutToBeReset() {}
    virtual void dataSetOpened() {}
    virtual void dataSetClosed() {}
    // The snapshot was taken again (DataSet::reload) and replaces the rows
    // held; the current row is where it was, by key, and nothing else of the
    // data set changed.
    virtual void rowsReloaded() {}
    // Another program has changed the table since the snapshot was taken.
    virtual void tableChangedElsewhere() {}

    // The snapshot being read: rows `first` to `last` come, before the row
    // that stood at `first` (at the end of those shown when none did); rows
    // first to last, shown empty until now, hold their rows; rows first to
    // last, which stood for rows not read yet, go (there were fewer than
    // estimated); every row is held; the data set waits for rows still being
    // read, and is done waiting.
    virtual void rowsAboutToBeLoaded(int /*first*/, int /*last*/) {}
    virtual void rowsLoaded(int /*first*/, int /*last*/) {}
    virtual void rowsFilled(int /*first*/, int /*last*/) {}
    virtual void rowsAboutToBeDropped(int /*first*/, int /*last*/) {}
    virtual void rowsDropped(int /*first*/, int /*last*/) {}
    virtual void loadFinished() {}
    virtual void loadWaitBegins() {}
    virtual void loadWaitEnds() {}
    // A store, delete, undo, redo or reload has taken long, the data set
    // waiting for the database (see StepRunner); and it has ended.
    virtual void workWaitBegins() {}
    virtual void workWaitEnds() {}
    // Reading the rest of the snapshot failed while nothing waited for it,
    // and the data set has closed: `message` is for the user.
    virtual void loadFailed(const QString& /*message*/) {}

    // One row changed by an edit of this data set: a new row, a row removed
    // (a new row dropped, or deleted), a row's values changed.
    virtual void rowAboutToBeInserted(int /*row*/) {}
    virtual void rowInserted(int /*row*/) {}
    virtual void rowAboutToBeRemoved(int /*row*/) {}
    virtual void rowRemoved(int /*row*/) {}
    virtual void rowChanged(int /*row*/) {}
    // Rows first to last (some of them, or all) changed at once: those after
    // a stored or deleted row, whose values the database computed anew.
    virtual void rowsChanged(int first, int last)
    {
        for (int row = first; row <= last; ++row)
            rowChanged(row);
    }

    // The current row's state (see DataSet::State), and which row is current.
    virtual void stateChanged() {}
    virtual void currentRowChanged() {}
};
