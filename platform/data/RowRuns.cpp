/*
 * Keeps a partly read list of rows in key order, as a head and later runs with estimated gaps
 * between them, and tells a listener how the shown rows change. Rows read into a gap first take
 * over its empty places (filled), and those beyond the estimate are inserted (loaded). Once a gap
 * is known to be exhausted, what is left of it is dropped and the runs on its two sides are
 * joined. Row numbers are worked out from the sizes of the head, gaps and runs each time, so a
 * change must keep these sizes in step with what the listener is told.
 */
#include "platform/data/RowRuns.h"

#include <algorithm>
#include <limits>

namespace {

// Rows are only ever appended to a store here, so taking a part of one or putting rows in front
// means building a new store of the same column types.
std::unique_ptr<RowStore> emptyLike(const RowStore& rows)
{
    std::vector<RowStore::Type> types;
    for (int c = 0; c < rows.columnCount(); ++c)
        types.push_back(rows.type(c));
    return std::make_unique<RowStore>(std::move(types));
}

}  // namespace

RowRuns::RowRuns(Listener& listener, RowStore& head, int keyColumn) : listener_(listener), head_(head), keyColumn_(keyColumn) {}

int RowRuns::shownRows() const
{
    int rows = head_.rowCount();
    for (const Run& run : runs_)
        rows += run.gapBefore + run.rows->rowCount();
    return rows;
}

int RowRuns::heldRows() const
{
    int rows = head_.rowCount();
    for (const Run& run : runs_)
        rows += run.rows->rowCount();
    return rows;
}

std::int64_t RowRuns::rowsAccounted() const
{
    std::int64_t rows = headRead_;
    for (const Run& run : runs_)
        rows += run.gapBefore + run.rows->rowCount();
    return rows;
}

const RowStore* RowRuns::rowsAt(int row, int& at) const
{
    const Place place = placeOf(row);
    // placeOf() takes a negative row for one of the head, so it has to be refused here.
    if (place.inGap || row < 0)
        return nullptr;
    at = place.offset;
    return place.run < 0 ? &head_ : runs_[std::size_t(place.run)].rows.get();
}

RowRuns::Place RowRuns::placeOf(int row) const
{
    // With 10 rows in the head, a gap of 5 and a run of 20, row 17 is offset 2 of run 0, and row
    // 40 lies after everything, as run 1, offset 5, in a gap.
    int start = head_.rowCount();
    if (row < start)
        return {-1, row, false};
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const Run& run = runs_[i];
        if (row < start + run.gapBefore)
            return {int(i), row - start, true};
        start += run.gapBefore;
        if (row < start + run.rows->rowCount())
            return {int(i), row - start, false};
        start += run.rows->rowCount();
    }
    return {runCount(), row - start, true};
}

RowRuns::Found RowRuns::find(std::int64_t key) const
{
    // The first row of `rows` with a key not below `key`.
    auto lowerBound = [&](const RowStore& rows) {
        int low = 0, high = rows.rowCount();
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (rows.number(keyColumn_, middle) < key)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    // lowerBound() gives the row count when every key is below the one sought, which sends the
    // search on to the next store.
    if (const int at = lowerBound(head_); at < head_.rowCount())
        return Found{true, at, -1};
    for (int run = 0; run < runCount(); ++run) {
        const RowStore& rows = *runs_[std::size_t(run)].rows;
        if (rows.rowCount() == 0)
            continue;
        // The key is above all that is held before this run and below its first row, so the row
        // sought is either unread in the gap or, with no gap left, that first row.
        if (key < firstKey(rows))
            return runs_[std::size_t(run)].gapBefore > 0 ? Found{false, -1, run} : Found{true, runStart(run), run};
        if (const int at = lowerBound(rows); at < rows.rowCount())
            return Found{true, runStart(run) + at, run};
    }
    // With no rows shown at all, this gives row -1.
    if (endHeld_)
        return Found{true, shownRows() - 1, runCount()};
    return Found{false, -1, runCount()};
}

int RowRuns::runStart(int run) const
{
    int start = head_.rowCount();
    for (int i = 0; i < run && i < runCount(); ++i)
        start += runs_[std::size_t(i)].gapBefore + runs_[std::size_t(i)].rows->rowCount();
    // For runCount() this is the row just after everything shown.
    return run < runCount() ? start + runs_[std::size_t(run)].gapBefore : start;
}

int RowRuns::gapBefore(int run) const
{
    return run < runCount() ? runs_[std::size_t(run)].gapBefore : 0;
}

std::optional<std::int64_t> RowRuns::keyBefore(int run) const
{
    // The head's last key is remembered apart from its rows, because the data set may have added
    // rows of its own at the end. It is empty until the first rows have been read.
    if (run == 0 || runs_.empty())
        return headLastKey_;
    return lastKey(*runs_[std::size_t(std::min(run, runCount()) - 1)].rows);
}

std::optional<std::int64_t> RowRuns::keyAfter(int run) const
{
    if (run >= runCount())
        return std::nullopt;
    return firstKey(*runs_[std::size_t(run)].rows);
}

template <typename F>
void RowRuns::loaded(int at, int count, F change)
{
    // An empty range would be told with its last row before its first, so nothing is told, but the
    // change still runs.
    if (count <= 0) {
        change();
        return;
    }
    if (tell_)
        listener_.rowsAboutToBeLoaded(at, at + count - 1);
    change();
    if (tell_)
        listener_.rowsLoaded(at, at + count - 1);
}

template <typename F>
void RowRuns::dropped(int at, int count, F change)
{
    if (count <= 0) {
        change();
        return;
    }
    if (tell_)
        listener_.rowsAboutToBeDropped(at, at + count - 1);
    change();
    if (tell_)
        listener_.rowsDropped(at, at + count - 1);
}

// Told only after the rows are in place: the gap shrinks by as many as are filled, so the number
// of rows shown stays the same.
void RowRuns::filled(int at, int count)
{
    if (count > 0 && tell_)
        listener_.rowsFilled(at, at + count - 1);
}

void RowRuns::appendTo(int run, const RowStore& rows, int first, int count)
{
    if (count <= 0)
        return;
    storeOf(run).append(rows, first, count);
    // Only rows that come through here count as read from the snapshot; addScanned() and
    // keyBefore() rely on this key to know where the head ends.
    if (run < 0) {
        headLastKey_ = rows.number(keyColumn_, first + count - 1);
        headRead_ += count;
    }
}

void RowRuns::prependTo(int run, const RowStore& rows, int first, int count)
{
    if (count <= 0)
        return;
    // Copies the whole run each time, so the cost grows with the rows it already holds.
    Run& r = runs_[std::size_t(run)];
    std::unique_ptr<RowStore> joined = emptyLike(*r.rows);
    joined->append(rows, first, count);
    joined->append(*r.rows);
    r.rows = std::move(joined);
}

// The gap must be 0 by now, since erasing the run takes its gap along and the rows below would
// move up untold. The joined rows keep their places, so there is nothing to tell. Later runs move
// down by one number.
void RowRuns::closeGap(int run)
{
    const RowStore& rows = *runs_[std::size_t(run)].rows;
    appendTo(run - 1, rows, 0, rows.rowCount());
    runs_.erase(runs_.begin() + run);
}

void RowRuns::closeKeylessGaps()
{
    for (int i = 0; i < runCount();) {
        const std::optional<std::int64_t> before = keyBefore(i);
        // The test against the largest key comes first, so that adding 1 cannot overflow. Keys 7
        // and 8 leave no room between them, so whatever the gap was estimated to hold is dropped.
        if (before && *before < std::numeric_limits<std::int64_t>::max() && *before + 1 == firstKey(*runs_[std::size_t(i)].rows)) {
            Run& run = runs_[std::size_t(i)];
            dropped(runStart(i) - run.gapBefore, run.gapBefore, [&] { run.gapBefore = 0; });
            // `i` stays as it is: the next run now has this number and is checked against the
            // joined rows before it.
            closeGap(i);
        } else {
            ++i;
        }
    }
    const std::optional<std::int64_t> last = keyBefore(runCount());
    // No key can follow the largest one, so the end is known without another read.
    if (last && *last == std::numeric_limits<std::int64_t>::max())
        endHeld_ = true;
}

// With a head that ends at key 10 and a run of keys 20 and 30, a read of 12, 15, 20, 30, 35 adds
// 12 and 15 to the head, joins the run when it meets 20, passes over 20 and 30, and adds 35.
void RowRuns::addScanned(const RowStore& rows, bool tell)
{
    tell_ = tell;
    const int n = rows.rowCount();
    int i = 0;
    while (i < n) {
        if (headLastKey_) {
            while (i < n && rows.number(keyColumn_, i) <= *headLastKey_)
                ++i;
            if (i == n)
                break;
        }
        if (!runs_.empty() && rows.number(keyColumn_, i) >= firstKey(*runs_.front().rows)) {
            // Every row before the first run has come.
            Run& run = runs_.front();
            dropped(runStart(0) - run.gapBefore, run.gapBefore, [&] { run.gapBefore = 0; });
            closeGap(0);
            // The head now ends with the run's last key, so the next turn passes over the rows the
            // run already held.
            continue;
        }
        int j = n;
        if (!runs_.empty()) {
            const std::int64_t next = firstKey(*runs_.front().rows);
            j = i;
            while (j < n && rows.number(keyColumn_, j) < next)
                ++j;
        }
        // The head goes on where it ended: as if read right after it.
        if (i == 0 && j == n) {
            // Not given as exhausted, since only a later row or the end of the read shows that no
            // more come before the run.
            addAfter(0, rows, false);
        } else {
            std::unique_ptr<RowStore> part = emptyLike(rows);
            part->append(rows, i, j - i);
            addAfter(0, *part, false);
        }
        i = j;
    }
    tell_ = true;
}

void RowRuns::scanEnded()
{
    while (!runs_.empty()) {
        // The read went through to the end, so the places still estimated in the gaps stand for no
        // rows.
        Run& run = runs_.front();
        dropped(runStart(0) - run.gapBefore, run.gapBefore, [&] { run.gapBefore = 0; });
        closeGap(0);
    }
    endHeld_ = true;
}

// The keys are not compared with those held, unlike in addScanned(): rows from outside the gap
// would be held twice or out of order.
void RowRuns::addAfter(int run, const RowStore& rows, bool exhausted)
{
    const int n = rows.rowCount();
    if (run >= runCount()) {
        const int before = runCount() - 1;  // the last run, or the head
        loaded(shownRows(), n, [&] { appendTo(before, rows, 0, n); });
        if (exhausted)
            endHeld_ = true;
        closeKeylessGaps();
        return;
    }
    Run& next = runs_[std::size_t(run)];
    const int gap = next.gapBefore;
    const int start = runStart(run) - gap;
    // While rows may be left, one of the gap's stays shown.
    const int fill = std::min(n, exhausted ? gap : gap - 1);
    // With a gap of 5 and 8 rows read, 4 take the gap's first places and the other 4 are inserted
    // before its last one, which stays. If the gap is exhausted, 5 fill it and 3 are inserted.
    appendTo(run - 1, rows, 0, fill);
    next.gapBefore -= fill;
    filled(start, fill);
    if (n > fill)
        loaded(start + fill, n - fill, [&] { appendTo(run - 1, rows, fill, n - fill); });
    if (exhausted) {
        dropped(start + n, next.gapBefore, [&] { next.gapBefore = 0; });
        // `next` refers to the run that is erased here, so it must not be used afterwards.
        closeGap(run);
    }
    closeKeylessGaps();
}

void RowRuns::addBefore(int run, const RowStore& rows, bool exhausted)
{
    const int n = rows.rowCount();
    // The run must exist: unlike addAfter(), there is no case for the end of the list.
    Run& r = runs_[std::size_t(run)];
    const int gap = r.gapBefore;
    const int start = runStart(run);
    const int fill = std::min(n, exhausted ? gap : gap - 1);
    // The batch is used from its end, as its last rows stand next to the run. With a gap of 5 and
    // 8 rows, rows 4 to 7 fill the gap's last 4 places, then rows 0 to 3 are inserted above them.
    prependTo(run, rows, n - fill, fill);
    r.gapBefore -= fill;
    filled(start - fill, fill);
    if (n > fill)
        loaded(start - fill, n - fill, [&] { prependTo(run, rows, 0, n - fill); });
    if (exhausted) {
        dropped(start - gap, r.gapBefore, [&] { r.gapBefore = 0; });
        closeGap(run);
    }
    closeKeylessGaps();
}

void RowRuns::addRun(int run, int offset, const RowStore& rows, bool exhausted)
{
    const int n = rows.rowCount();
    // A run without rows would have no first key, which keyAfter() and closeKeylessGaps() read.
    if (n == 0)
        return;
    auto partOf = [&](int first, int count) {
        std::unique_ptr<RowStore> part = emptyLike(rows);
        part->append(rows, first, count);
        return part;
    };
    if (run >= runCount()) {
        offset = std::max(offset, 1);
        // The new gap and the run's rows come at once, so they are told as one range.
        loaded(shownRows(), offset + n, [&] { runs_.push_back(Run{offset, partOf(0, n)}); });
        if (exhausted)
            endHeld_ = true;
        closeKeylessGaps();
        return;
    }
    const int gap = runs_[std::size_t(run)].gapBefore;
    const int start = runStart(run) - gap;
    offset = std::clamp(offset, 1, std::max(gap - 1, 1));
    const int room = gap - offset;  // the gap's rows from the new run's first on
    // A gap of 10 with offset 3 leaves room for 7. Four rows fill 4 places and leave gaps of 3 on
    // both sides; nine rows fill 6, insert 3 and leave 1 place after them.
    const int fill = std::max(std::min(n, exhausted ? room : room - 1), 0);
    if (fill > 0) {
        runs_.insert(runs_.begin() + run, Run{offset, partOf(0, fill)});
        // The insert has moved the run after the gap on by one, and it keeps only the places
        // behind the new run.
        runs_[std::size_t(run) + 1].gapBefore = room - fill;
        filled(start + offset, fill);
        if (n > fill)
            loaded(start + offset + fill, n - fill, [&] { appendTo(run, rows, fill, n - fill); });
    } else {
        // No place of the gap can be given up, so the whole run is inserted between its rows.
        loaded(start + offset, n, [&] {
            runs_.insert(runs_.begin() + run, Run{offset, partOf(0, n)});
            runs_[std::size_t(run) + 1].gapBefore = room;
        });
    }
    if (exhausted) {
        Run& next = runs_[std::size_t(run) + 1];
        dropped(start + offset + n, next.gapBefore, [&] { next.gapBefore = 0; });
        // The run after joins the new one, which keeps the gap before it.
        closeGap(run + 1);
    }
    closeKeylessGaps();
}
