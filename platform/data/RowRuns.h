#pragma once

#include "platform/data/RowStore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The rows of a snapshot being read, as far as they are held, in key order:
// the first ones (the head, in the store the read fills), then runs of rows
// further on, each read by key range on its own and so whole between its
// first row and its last, with the rows not read yet between them (a gap),
// as many as estimated. Rows are shown in that order, a gap's rows empty until
// they come: the head's rows, a gap, a run, and so on. What lies after the
// last run (or the head), unless it ends with the table's last row, is not
// shown yet.
//
// A gap shows at least one row until it is known to hold none, so that no
// two rows stand side by side that may have others between them: a move to
// the next row never skips one. Two runs become one once the gap between them
// is known to be empty: every row between them has come, or there is no key
// between theirs (keys are whole numbers, each row's its own).
//
// Every change of what is shown is told, as a model tells its view.
class RowRuns {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // Rows first to last come, before the row that stood at `first` (at
        // the end of those shown when none did).
        virtual void rowsAboutToBeLoaded(int first, int last) = 0;
        virtual void rowsLoaded(int first, int last) = 0;
        // Rows first to last of a gap, shown empty until now, hold their rows.
        virtual void rowsFilled(int first, int last) = 0;
        // Rows first to last of a gap go: it held fewer rows than estimated.
        virtual void rowsAboutToBeDropped(int first, int last) = 0;
        virtual void rowsDropped(int first, int last) = 0;
    };

    // Where a row shown stands.
    struct Place {
        // In the head (run -1) or in run `run`; or in the gap before run
        // `run`, `offset` rows after its start (`inGap`), or after everything
        // shown (run: runCount(), `offset` rows after the last row shown).
        int run = -1;
        int offset = 0;
        bool inGap = false;
    };

    RowRuns(Listener& listener, RowStore& head, int keyColumn);

    int runCount() const { return int(runs_.size()); }
    // Every row shown: those held, and a gap's rows.
    int shownRows() const;
    int heldRows() const;
    // Rows of the snapshot accounted for: held or estimated in a gap (the
    // rows the data set added to the head itself left out).
    std::int64_t rowsAccounted() const;
    bool endsWithLastRow() const { return endHeld_; }

    // The store that holds row `row` as shown, and the row there; nothing for
    // a gap's row or one not shown.
    const RowStore* rowsAt(int row, int& at) const;
    Place placeOf(int row) const;
    // Where the first row with a key not below `key` stands: held (`held`,
    // at `row`), or not read yet in the gap before run `run` (or after the
    // last run). With the table's last row held and no such row, the last
    // row.
    struct Found {
        bool held = false;
        int row = -1;
        int run = 0;
    };
    Found find(std::int64_t key) const;
    // Where run `run` starts; the gap before it is `gapBefore(run)` rows.
    int runStart(int run) const;
    int gapBefore(int run) const;
    // The keys of the rows before and after the gap before run `run` (or
    // after the last run): the last key held before it, the first after it.
    std::optional<std::int64_t> keyBefore(int run) const;
    std::optional<std::int64_t> keyAfter(int run) const;

    // Rows read in key order by the snapshot's own read, after the last it
    // read: those held already are passed over, those of the gap before the
    // first run fill it, and a run that the read has reached becomes part of
    // the head. Told only with `tell` (the first rows come before anything
    // is shown).
    void addScanned(const RowStore& rows, bool tell);
    // The read has ended: every row is held.
    void scanEnded();

    // Rows read right after those held before the gap before run `run` (or
    // after the last run), in key order; `exhausted` when none are left
    // before the run (or the end of the table).
    void addAfter(int run, const RowStore& rows, bool exhausted);
    // Rows read right before run `run`, in key order; `exhausted` when none
    // are left between them and those held before the gap.
    void addBefore(int run, const RowStore& rows, bool exhausted);
    // Rows read from a key within the gap before run `run` (or after the last
    // run), shown `offset` rows into it (at least one); `exhausted` when no
    // other rows lie between them and the run (or the end of the table).
    void addRun(int run, int offset, const RowStore& rows, bool exhausted);

private:
    struct Run {
        int gapBefore = 1;
        std::unique_ptr<RowStore> rows;
    };

    std::int64_t firstKey(const RowStore& rows) const { return rows.number(keyColumn_, 0); }
    std::int64_t lastKey(const RowStore& rows) const { return rows.number(keyColumn_, rows.rowCount() - 1); }
    // The run's store, the head's for -1.
    RowStore& storeOf(int run) { return run < 0 ? head_ : *runs_[std::size_t(run)].rows; }
    // Appends rows `first` on of `rows` to run `run` (the head for -1).
    void appendTo(int run, const RowStore& rows, int first, int count);
    // Puts `count` rows of `rows`, from `first` on, before those of run `run`.
    void prependTo(int run, const RowStore& rows, int first, int count);
    // The gap before run `run` has no rows left: the run joins the one
    // before it (or the head).
    void closeGap(int run);
    // Closes every gap that no key fits in.
    void closeKeylessGaps();
    // Inserts `count` rows shown at `at`, made by `change`; fills, drops alike.
    template <typename F>
    void loaded(int at, int count, F change);
    template <typename F>
    void dropped(int at, int count, F change);
    void filled(int at, int count);

    Listener& listener_;
    RowStore& head_;
    int keyColumn_;
    bool tell_ = true;
    std::optional<std::int64_t> headLastKey_;
    std::int64_t headRead_ = 0;  // rows of the head that came from the snapshot
    std::vector<Run> runs_;
    bool endHeld_ = false;
};
