#include "platform/data/DataSet.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/ReadBack.h"
#include "platform/data/RowDecoder.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <climits>

DataSet::DataSet(QObject* owner)
    : QObject(owner),
      loader_(newLoader()),
      changeTimer_(new QTimer(this)),
      steps_(StepRunner::Waiting{[this] { notify([](DataLink& l) { l.workWaitBegins(); }); },
                                 [this] { notify([](DataLink& l) { l.workWaitEnds(); }); }})
{
    changeTimer_->setInterval(kChangeCheckInterval);
    connect(changeTimer_, &QTimer::timeout, this, &DataSet::checkForChanges);
}

DataSet::~DataSet()
{
    close();
    for (Field* f : fields_)
        f->dataSet_ = nullptr;
}

void DataSet::setConnection(Connection* connection)
{
    if (connection_ == connection)
        return;
    close();
    if (connection_)
        disconnect(connection_, nullptr, this, nullptr);
    connection_ = connection;
    if (connection_) {
        connect(connection_, &Connection::aboutToClose, this, &DataSet::close);
        connect(connection_, &QObject::destroyed, this, &DataSet::close);
    }
}

void DataSet::addField(Field* field)
{
    close();
    fields_.push_back(field);
}

void DataSet::removeField(Field* field)
{
    close();
    fields_.erase(std::remove(fields_.begin(), fields_.end(), field), fields_.end());
}

int DataSet::fieldIndex(const Field& field) const
{
    const auto it = std::find(fields_.begin(), fields_.end(), &field);
    return it == fields_.end() ? -1 : int(it - fields_.begin());
}

Field* DataSet::findField(const QString& name) const
{
    for (Field* f : fields_) {
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    return nullptr;
}

void DataSet::addLink(DataLink* link)
{
    links_.push_back(link);
}

void DataSet::removeLink(DataLink* link)
{
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

// The links hear only on the data set's own thread: a step's work off it (a
// reload's wait for rows) tells them nothing.
template <typename F>
void DataSet::notify(F f)
{
    if (QThread::currentThread() != thread())
        return;
    const auto links = links_;
    for (DataLink* link : links)
        f(*link);
}

template <typename F>
void DataSet::notifyDone(F f)
{
    if (QThread::currentThread() != thread())
        return;
    const auto links = links_;
    for (auto link = links.rbegin(); link != links.rend(); ++link)
        f(**link);
}

template <typename F>
auto DataSet::databaseStep(F&& work)
{
    struct Ended {
        DataSet& set;
        ~Ended()
        {
            // What the snapshot's reading thread woke the data set for
            // meanwhile is taken in now.
            if (set.loader_->isLoading())
                QMetaObject::invokeMethod(
                    &set, [s = &set] { s->takeLoadedRows(); }, Qt::QueuedConnection);
            emit set.workEnded();
        }
    } ended{*this};
    auto result = steps_.run(std::forward<F>(work));
    // Closed meanwhile (its connection closed, say): there are no rows left
    // to show the outcome in.
    if (!isActive())
        throw DataError(tr("The table was closed while the change was made; open it again to see the change."));
    return result;
}

void DataSet::requireIdle() const
{
    if (steps_.isRunning())
        throw DataError(StepRunner::tr("The last change is still being made; try again once it is done."));
}

QString DataSet::named(const QString& message) const
{
    return objectName().isEmpty() ? message : objectName() + QStringLiteral(": ") + message;
}

void DataSet::raise(const QString& message) const
{
    throw DataError(named(message));
}

void DataSet::loaded()
{
    if (activeAtLoad_)
        open();
}

void DataSet::open()
{
    if (isActive())
        return;
    if (!connection_)
        raise(tr("Missing connection."));
    try {
        connection_->open();
        Engine& engine = connection_->engine();
        const TableInfo table = engine.describeTable(tableName_);
        bindFields(table);
        table_ = table;
        // Begun before the read: a change committed while the rows are read
        // may be in them and still be told, rather than be missed.
        watch_ = newWatch();
        heldAsOf_ = load(*loader_, *store_);
    } catch (const DataError& e) {
        loader_->stop();
        store_->clear();
        watch_.reset();
        raise(e.message());
    }
    notify([](DataLink& l) { l.rowsAboutToBeReset(); });
    current_ = store_->rowCount() > 0 ? 0 : -1;
    state_ = State::Browse;
    changedElsewhere_ = false;
    startChangeChecks();
    notifyDone([](DataLink& l) { l.dataSetOpened(); });
}

// A data set used on a thread without an event loop (a worker's own) is
// not asked; it can still be asked by checkForChanges.
void DataSet::startChangeChecks()
{
    if (watch_ && thread()->eventDispatcher())
        changeTimer_->start();
    else
        changeTimer_->stop();
}

std::unique_ptr<TableLoader> DataSet::newLoader()
{
    TableLoader::Client& client = *this;
    return std::make_unique<TableLoader>(client);
}

std::unique_ptr<ChangeWatch> DataSet::newWatch()
{
    if (!noticeOf_)
        return nullptr;
    try {
        Engine& engine = connection_->engine();
        return engine.watchChanges(table_, noticeOf_(engine, table_));
    } catch (const DataError&) {
        // A database that cannot say leaves the table unwatched, as before.
        return nullptr;
    }
}

void DataSet::checkForChanges()
{
    if (!isActive() || !watch_ || steps_.isRunning() || !connection_ || !connection_->isConnected() ||
        connection_->engine().transactionOpen())
        return;
    // Called from the event loop: nothing may be raised through it. A watch
    // that cannot ask now asks again next time.
    bool changed = false;
    try {
        changed = watch_->changedElsewhere();
    } catch (const DataError&) {
        return;
    }
    if (!changed || changedElsewhere_)
        return;
    changedElsewhere_ = true;
    notify([](DataLink& l) { l.tableChangedElsewhere(); });
}

void DataSet::reload()
{
    if (!isActive())
        return;
    requireIdle();
    if (!connection_)
        raise(tr("Missing connection."));
    leaveRow();
    // The current row may be one read ahead, further on than those held.
    std::optional<std::int64_t> key;
    int at = current_;
    if (const RowStore* rows = current_ < 0                    ? nullptr
                               : current_ < store_->rowCount() ? store_.get()
                               : loader_->isLoading()          ? loader_->rowsAt(current_, at)
                                                               : nullptr)
        key = keyOf(*rows, at);
    // The rows are read into a store of their own while the shown ones stay
    // as they are; their loader's news is not the shown rows' (see the
    // TableLoader::Client functions).
    auto fresh = std::make_unique<RowStore>();
    std::unique_ptr<TableLoader> freshLoader = newLoader();
    int row = -1;
    std::unique_ptr<ChangeWatch> watch;
    std::optional<WriteMark> mark;
    {
        struct Holding {
            bool& on;
            explicit Holding(bool& flag) : on(flag) { on = true; }
            ~Holding() { on = false; }
        } holding(holdingLoadedRows_);
        try {
            row = databaseStep([&] {
                watch = newWatch();  // before the read, as open() begins it
                mark = load(*freshLoader, *fresh);
                return rowOfKey(*freshLoader, *fresh, key, current_);
            });
        } catch (const DataError& e) {
            raise(e.message());
        }
    }
    notify([](DataLink& l) { l.rowsAboutToBeReset(); });
    // The loader of the rows shown so far stops with them.
    loader_ = std::move(freshLoader);
    store_ = std::move(fresh);
    current_ = row;
    heldAsOf_ = mark;
    watch_ = std::move(watch);
    changedElsewhere_ = false;
    startChangeChecks();
    notifyDone([](DataLink& l) { l.rowsReloaded(); });
    // The reading thread may have woken the data set before its rows were
    // the shown ones; they are taken in now.
    if (loader_->isLoading())
        QMetaObject::invokeMethod(
            this, [this] { takeLoadedRows(); }, Qt::QueuedConnection);
}

std::int64_t DataSet::keyOf(const RowStore& rows, int row) const
{
    return rows.number(keyField_ >= 0 ? keyField_ : int(specs_.size()), row);
}

int DataSet::rowOfKey(TableLoader& loader, const RowStore& rows, std::optional<std::int64_t> key, int near)
{
    if (!key) {
        loader.fetchRows(1);
        return rows.rowCount() > 0 ? 0 : -1;
    }
    if (loader.isLoading()) {
        if (const std::optional<int> row = loader.holdKey(*key, near))
            return *row;
    }
    // The rows come in key order: read as far as the key, or to the end.
    while (loader.isLoading() && (rows.rowCount() == 0 || keyOf(rows, rows.rowCount() - 1) < *key))
        loader.fetchRows(rows.rowCount() + 1);
    int low = 0, high = rows.rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (keyOf(rows, middle) < *key)
            low = middle + 1;
        else
            high = middle;
    }
    return std::min(low, rows.rowCount() - 1);
}

void DataSet::bindFields(const TableInfo& table)
{
    specs_.clear();
    keyField_ = -1;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const Field& field = *fields_[i];
        const ColumnInfo& column = columnFor(field, table.columns, field.fieldName());
        specs_.push_back(ColumnSpec{column.name, field.valueType(), field.scale()});
        if (table.keyIsColumn && column.name == table.key)
            keyField_ = int(i);
    }
}

std::optional<WriteMark> DataSet::load(TableLoader& loader, RowStore& rows)
{
    // Before the snapshot's read begins: whatever is written from now on
    // moves it.
    const std::optional<WriteMark> mark = connection_->engine().writeMark();
    const RowDecoder decoder(specs_, keyField_ < 0);
    if (!readInBackground_) {
        loader.readAll(connection_->engine(), table_, specs_, decoder, rows);
        return mark;
    }
    // The first rows (all of a small table) are there before the data set
    // counts as open, so that whatever shows it shows them at once.
    const int keyColumn = table_.key.isEmpty() ? -1 : keyField_ >= 0 ? keyField_ : int(specs_.size());
    loader.start(connection_->engineFactory(), table_, specs_, decoder, keyColumn, kFirstRows, rows, [this] {
        QMetaObject::invokeMethod(
            this, [this] { takeLoadedRows(); }, Qt::QueuedConnection);
    });
    return mark;
}

int DataSet::rowCount() const
{
    return loader_->isLoading() ? loader_->rowCount() : store_->rowCount();
}

// A read that failed after the data set opened closes it. While a step runs
// the rows wait for it to end.
void DataSet::takeLoadedRows()
{
    if (!loader_->isLoading() || !isActive() || steps_.isRunning())
        return;
    // Called from the event loop: nothing may be raised through it.
    try {
        loader_->take();
    } catch (const TableLoader::Failed& e) {
        close();
        notify([&](DataLink& l) { l.loadFailed(named(e.message())); });
    } catch (const DataError& e) {
        notify([&](DataLink& l) { l.loadFailed(e.message()); });
    } catch (const std::exception& e) {
        const QString message = QStringLiteral("Holding the table's rows failed: %1").arg(QString::fromLocal8Bit(e.what()));
        loader_->stop();
        close();
        notify([&](DataLink& l) { l.loadFailed(message); });
    }
}

template <typename F>
auto DataSet::loading(F f)
{
    try {
        return f();
    } catch (const TableLoader::Failed& e) {
        close();
        raise(e.message());
    }
}

void DataSet::fetchRows(int rows)
{
    loading([&] { loader_->fetchRows(rows); });
}

int DataSet::holdRow(int row)
{
    if (!loader_->isLoading() || row < store_->rowCount())
        return row;
    return loading([&] { return loader_->holdRow(row); });
}

void DataSet::holdRows(int first, int last)
{
    if (loader_->isLoading() && last >= store_->rowCount())
        loading([&] { loader_->holdRows(first, last); });
}

void DataSet::fetchEnd()
{
    if (loader_->isLoading())
        loading([&] { loader_->fetchEnd(); });
}

// While a snapshot is read anew its rows are not the shown ones: the links
// hear of them as a whole once they are (rowsReloaded).
void DataSet::rowsAboutToBeLoaded(int first, int last)
{
    if (!holdingLoadedRows_)
        notify([&](DataLink& l) { l.rowsAboutToBeLoaded(first, last); });
}

// Rows that come before the current row (or a move's target) move it on.
void DataSet::rowsLoaded(int first, int last)
{
    if (holdingLoadedRows_)
        return;
    const int rows = last - first + 1;
    if (current_ >= first)
        current_ += rows;
    if (moveTarget_ >= first)
        moveTarget_ += rows;
    notifyDone([&](DataLink& l) { l.rowsLoaded(first, last); });
}

void DataSet::rowsFilled(int first, int last)
{
    if (!holdingLoadedRows_)
        notify([&](DataLink& l) { l.rowsFilled(first, last); });
}

void DataSet::rowsAboutToBeDropped(int first, int last)
{
    if (!holdingLoadedRows_)
        notify([&](DataLink& l) { l.rowsAboutToBeDropped(first, last); });
}

void DataSet::rowsDropped(int first, int last)
{
    if (holdingLoadedRows_)
        return;
    const int rows = last - first + 1;
    if (current_ > last)
        current_ -= rows;
    if (moveTarget_ > last)
        moveTarget_ -= rows;
    notifyDone([&](DataLink& l) { l.rowsDropped(first, last); });
}

void DataSet::loadFinished()
{
    if (!holdingLoadedRows_)
        notify([](DataLink& l) { l.loadFinished(); });
}

void DataSet::loadWaitBegins()
{
    notify([](DataLink& l) { l.loadWaitBegins(); });
}

void DataSet::loadWaitEnds()
{
    notify([](DataLink& l) { l.loadWaitEnds(); });
}

SnapshotLoader::Arrival DataSet::waitForArrival(const std::function<SnapshotLoader::Arrival()>& wait)
{
    // A store or a move that needs rows still being read waits for them as
    // for any long step: the window paints, its input held back. Asked from
    // within a step (a reload's read), the step's own thread waits.
    if (steps_.isRunning())
        return wait();
    return steps_.run(wait);
}

void DataSet::fetchAll()
{
    fetchRows(INT_MAX);
}

void DataSet::close()
{
    // The work of a step under way reads the rows.
    steps_.waitForWork();
    // A read still under way stops; its thread has ended when this returns.
    loader_->stop();
    if (!isActive())
        return;
    notify([](DataLink& l) { l.rowsAboutToBeReset(); });
    state_ = State::Inactive;
    changeTimer_->stop();
    watch_.reset();
    changedElsewhere_ = false;
    store_ = std::make_unique<RowStore>();
    heldAsOf_.reset();
    buffer_.clear();
    changed_.clear();
    modified_ = false;
    current_ = -1;
    notifyDone([](DataLink& l) { l.dataSetClosed(); });
}

Value DataSet::storedValue(int row, int field) const
{
    // Rows further on, while rows are read, are the loader's.
    int at = row;
    const RowStore* rows = row < store_->rowCount() ? store_.get() : loader_->isLoading() ? loader_->rowsAt(row, at) : nullptr;
    if (!rows || rows->isNull(field, at))
        return {};
    if (specs_[std::size_t(field)].type == ValueType::Text) {
        const std::string_view t = rows->text(field, at);
        return Value::ofText(QString::fromUtf8(t.data(), qsizetype(t.size())));
    }
    return Value::ofNumber(rows->number(field, at));
}

Value DataSet::value(int row, int field) const
{
    if (row == current_ && (state_ == State::Edit || state_ == State::Insert))
        return buffer_[std::size_t(field)];
    if (row < 0 || row >= rowsShown() || field < 0 || field >= int(specs_.size()))
        return {};
    return storedValue(row, field);
}

QString DataSet::text(int row, int field) const
{
    return fields_[std::size_t(field)]->text(value(row, field));
}

QString DataSet::displayText(int row, int field) const
{
    return fields_[std::size_t(field)]->displayText(value(row, field));
}

Value DataSet::currentValue(const Field& field) const
{
    const int i = fieldIndex(field);
    if (!isActive() || current_ < 0 || i < 0)
        return {};
    return value(current_, i);
}

std::int64_t DataSet::rowKey(int row) const
{
    return store_->number(keyField_ >= 0 ? keyField_ : int(specs_.size()), row);
}

void DataSet::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    notify([](DataLink& l) { l.stateChanged(); });
}

void DataSet::beginEditing(State state)
{
    buffer_.assign(fields_.size(), Value{});
    changed_.assign(fields_.size(), false);
    modified_ = false;
    if (state == State::Edit) {
        for (std::size_t i = 0; i < fields_.size(); ++i)
            buffer_[i] = storedValue(current_, int(i));
    }
    setState(state);
}

void DataSet::edit()
{
    if (!isActive())
        raise(tr("Cannot perform this operation on a closed table."));
    requireIdle();
    if (state_ != State::Browse)
        return;
    if (rowCount() == 0) {
        insert(Position::AtEnd);
        return;
    }
    beginEditing(State::Edit);
}

void DataSet::insert(Position where)
{
    if (!isActive())
        raise(tr("Cannot perform this operation on a closed table."));
    requireIdle();
    // Leaving the row may drop it: the place is known only afterwards.
    leaveRow();
    // The end is after the last row still being read; a row further on than
    // those held from the first is one of a few read ahead.
    if (where == Position::AtEnd || current_ >= store_->rowCount())
        fetchAll();
    const int at = where == Position::AtEnd ? store_->rowCount() : std::max(current_, 0);
    notify([at](DataLink& l) { l.rowAboutToBeInserted(at); });
    store_->insertRow(at);
    if (keyField_ < 0)
        store_->setNumber(int(specs_.size()), at, 0);
    current_ = at;
    notifyDone([at](DataLink& l) { l.rowInserted(at); });
    beginEditing(State::Insert);
    notify([](DataLink& l) { l.currentRowChanged(); });
}

void DataSet::setCurrentValue(const Field& field, const Value& value)
{
    const int i = fieldIndex(field);
    if (i < 0)
        raise(tr("Field '%1' is not a field of this table.").arg(field.fieldName()));
    if (field.isReadOnly())
        raise(tr("Field '%1' cannot be modified.").arg(field.fieldName()));
    edit();
    buffer_[std::size_t(i)] = value;
    changed_[std::size_t(i)] = true;
    modified_ = true;
    const int row = current_;
    notify([row](DataLink& l) { l.rowChanged(row); });
}

// A store in three steps: what to write, taken from the edited row; the
// write, which changes nothing of the data set; and what the database made
// of it, put into the row and told to the links.
void DataSet::post()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    requireIdle();
    if (!modified_) {
        cancel();
        return;
    }
    // The read of the snapshot holds the file's shared lock until it ends,
    // which would keep the store from being written.
    fetchAll();
    RowWrite change;
    change.kind = state_ == State::Insert ? RowWrite::Kind::Insert : RowWrite::Kind::Update;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (!changed_[i])
            continue;
        change.columns.push_back(specs_[i]);
        change.after.push_back(buffer_[i]);
        if (change.kind == RowWrite::Kind::Update)
            change.before.push_back(storedValue(current_, int(i)));
    }
    if (change.kind == RowWrite::Kind::Update)
        change.key = rowKey(current_);
    rowStored(databaseStep([&] { return write(change); }));
}

DataSet::RowWritten DataSet::write(const RowWrite& change) const
{
    try {
        return writeThrough(change);
    } catch (const ConflictError&) {
        if (conflictAdvice_.isEmpty())
            throw;
        if (change.kind == RowWrite::Kind::Delete)
            throw ConflictError::onDelete(conflictAdvice_);
        throw ConflictError::onStore(conflictAdvice_);
    }
}

DataSet::RowWritten DataSet::writeThrough(const RowWrite& change) const
{
    Engine& engine = connection_->engine();
    RowWritten written;
    written.key = change.key;
    auto writeRow = [&] {
        switch (change.kind) {
            case RowWrite::Kind::Insert:
                written.key = engine.insertRow(table_, change.columns, change.after);
                return;
            case RowWrite::Kind::Update:
                engine.updateRow(table_, change.key, change.columns, change.before, change.after);
                return;
            case RowWrite::Kind::Delete:
                engine.deleteRow(table_, change.key, change.columns, change.before);
                return;
        }
    };
    const std::vector<int> computed = computedFields();
    OwnWrite own(own_);
    if (computed.empty() && !own.isRecorded()) {
        writeRow();
        return written;
    }
    // What the database made of the row, read in the change's own
    // transaction; nothing of it reaches the rows before that has committed.
    // What undoes it finds there what the database recorded of it.
    engine.inTransaction([&] {
        // Nothing has been written since the snapshot was read but by
        // this data set, which made of its rows what it wrote: the
        // database holds the rows the snapshot does, and running totals
        // need not be read again to be known. Written through the same
        // connection past the data set, by another program or by a
        // change of the schema, the mark has moved.
        const bool asHeld = heldAsOf_ && engine.writeMark() == heldAsOf_;
        own.writing(engine);
        writeRow();
        own.written(engine);
        if (computed.empty())
            return;
        // Still so after the change once its later rows are known without
        // being read (their shift bears it out), or it moved none.
        bool stillHeld = asHeld;
        // The last thing in the transaction: what it wrote is in the mark.
        auto markHeld = [&] {
            if (stillHeld)
                written.heldAsOf = engine.writeMark();
        };
        if (change.kind == RowWrite::Kind::Delete) {
            written.later = readLaterRows(change.key, computed, current_, asHeld ? laterShifts(change, written, computed) : std::nullopt);
            stillHeld = asHeld && written.later->isShifted();
            markHeld();
            return;
        }
        written.stored = readBackRow(engine, table_, specs_, written.key);
        const bool changed =
            written.stored && std::any_of(computed.begin(), computed.end(), [&](int f) {
                return change.kind == RowWrite::Kind::Insert || (*written.stored)[std::size_t(f)] != storedValue(current_, f);
            });
        if (changed) {
            written.later = readLaterRows(written.key, computed, current_, asHeld ? laterShifts(change, written, computed) : std::nullopt);
            stillHeld = asHeld && written.later->isShifted();
        }
        markHeld();
    });
    own.committed();
    return written;
}

void DataSet::changeOwn(OwnChanges::Direction direction)
{
    if (!isActive())
        return;
    requireIdle();
    if (!own_)
        raise(direction == OwnChanges::Direction::Undo ? tr("There is nothing to undo.") : tr("There is nothing to redo."));
    leaveRow();
    own_->requireChange(direction);
    // As a store: the read of the snapshot would keep it from being written.
    fetchAll();
    ownChangeMade(databaseStep([&] { return writeOwnChange(direction); }));
}

void DataSet::runOnConnection(const std::function<void(Engine& engine)>& work)
{
    if (!isActive())
        raise(tr("Cannot perform this operation on a closed table."));
    requireIdle();
    fetchAll();
    databaseStep([&] {
        work(connection_->engine());
        return true;
    });
}

void DataSet::writeOnConnection(const std::function<void(Engine& engine)>& work)
{
    OwnWrite own(own_);
    runOnConnection([&](Engine& engine) {
        engine.inTransaction([&] {
            own.writing(engine);
            work(engine);
            own.written(engine);
        });
    });
    own.committed();
}

DataSet::OwnChanged DataSet::writeOwnChange(OwnChanges::Direction direction)
{
    Engine& engine = connection_->engine();
    OwnChanged changed;
    try {
        engine.inTransaction([&] {
            const std::vector<std::int64_t> keys = own_->change(engine, direction);
            for (const std::int64_t key : keys)
                changed.rows.push_back(OwnChanged::Row{key, readBackRow(engine, table_, specs_, key)});
            const std::vector<int> computed = computedFields();
            if (!keys.empty() && !computed.empty())
                changed.later = readLaterRows(*std::min_element(keys.begin(), keys.end()), computed, -1);
        });
    } catch (...) {
        own_->ended(false);
        throw;
    }
    own_->ended(true);
    return changed;
}

int DataSet::rowOf(std::int64_t key) const
{
    const int keyColumn = keyField_ >= 0 ? keyField_ : int(specs_.size());
    for (int row = 0; row < store_->rowCount(); ++row) {
        if (!store_->isNull(keyColumn, row) && store_->number(keyColumn, row) == key)
            return row;
    }
    return -1;
}

void DataSet::setRowValues(int row, const std::vector<Value>& values)
{
    for (std::size_t i = 0; i < specs_.size() && i < values.size(); ++i) {
        const Value& v = values[i];
        if (v.null)
            store_->setNull(int(i), row);
        else if (specs_[i].type == ValueType::Text)
            store_->setText(int(i), row, v.text.toStdString());
        else
            store_->setNumber(int(i), row, v.number);
    }
}

// The later rows first, while the snapshot's rows stand where they were
// read; then each changed row, put in, changed or taken out.
void DataSet::ownChangeMade(OwnChanged changed)
{
    laterRowsChanged(changed.later);
    int gone = -1;  // where the row it is about stood, when it is gone
    for (std::size_t i = 0; i < changed.rows.size(); ++i) {
        const OwnChanged::Row& r = changed.rows[i];
        int row = rowOf(r.key);
        if (r.values && row >= 0) {
            setRowValues(row, *r.values);
            notify([row](DataLink& l) { l.rowChanged(row); });
        } else if (r.values) {
            // Back in its place by key, before the first row with a later key.
            const int keyColumn = keyField_ >= 0 ? keyField_ : int(specs_.size());
            row = 0;
            while (row < store_->rowCount() && (store_->isNull(keyColumn, row) || store_->number(keyColumn, row) < r.key))
                ++row;
            notify([row](DataLink& l) { l.rowAboutToBeInserted(row); });
            store_->insertRow(row);
            if (keyField_ < 0)
                store_->setNumber(keyColumn, row, r.key);
            setRowValues(row, *r.values);
            if (current_ >= row)
                ++current_;
            notifyDone([row](DataLink& l) { l.rowInserted(row); });
        } else if (row >= 0) {
            notify([row](DataLink& l) { l.rowAboutToBeRemoved(row); });
            store_->removeRow(row);
            if (current_ > row)
                --current_;
            current_ = std::min(current_, store_->rowCount() - 1);
            notifyDone([row](DataLink& l) { l.rowRemoved(row); });
            if (i == 0)
                gone = row;
        }
    }
    int current = changed.rows.empty() ? current_ : rowOf(changed.rows.front().key);
    if (current < 0)
        current = std::min(std::max(gone, 0), store_->rowCount() - 1);
    if (current != current_) {
        current_ = current;
        notify([](DataLink& l) { l.currentRowChanged(); });
    }
}

void DataSet::rowStored(RowWritten written)
{
    if (state_ == State::Insert) {
        if (keyField_ >= 0)
            buffer_[std::size_t(keyField_)] = Value::ofNumber(written.key);
        else
            store_->setNumber(int(specs_.size()), current_, written.key);
    }
    if (written.stored)
        buffer_ = std::move(*written.stored);
    heldAsOf_ = written.heldAsOf;
    setRowValues(current_, buffer_);
    modified_ = false;
    setState(State::Browse);
    const int row = current_;
    notify([row](DataLink& l) { l.rowChanged(row); });
    laterRowsChanged(written.later);
}

void DataSet::laterRowsChanged(std::optional<LaterRows>& later, int removed)
{
    if (!later || later->isEmpty())
        return;
    later->apply(*store_, removed);
    const int first = later->firstRow(), last = later->lastRow();
    notify([first, last](DataLink& l) { l.rowsChanged(first, last); });
}

std::vector<int> DataSet::computedFields() const
{
    std::vector<int> computed;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i]->isComputedAcrossRows())
            computed.push_back(int(i));
    }
    return computed;
}

LaterRows DataSet::readLaterRows(std::int64_t key, const std::vector<int>& fields, int passOver,
                                 const std::optional<std::vector<std::int64_t>>& shifts) const
{
    std::vector<ColumnSpec> columns;
    for (int f : fields)
        columns.push_back(specs_[std::size_t(f)]);
    // The row being stored has no key in the snapshot yet, or has `key`.
    const SnapshotRows snapshot{*store_, keyField_ >= 0 ? keyField_ : int(specs_.size()), passOver};
    Engine& engine = connection_->engine();
    if (shifts) {
        if (std::optional<LaterRows> later = LaterRows::shifted(engine, table_, columns, fields, key, snapshot, *shifts))
            return std::move(*later);
    }
    return LaterRows::read(engine, table_, columns, fields, key, snapshot);
}

// How far a change moves the running totals of the rows after it: by as much
// as the row's own moved (a row not there counts as the one before it, or
// zero); nothing when a computed field is no running total, or a value
// needed is not a number.
std::optional<std::vector<std::int64_t>> DataSet::laterShifts(const RowWrite& change, const RowWritten& written,
                                                              const std::vector<int>& computed) const
{
    std::vector<std::int64_t> shifts;
    for (int f : computed) {
        if (!fields_[std::size_t(f)]->isRunningTotal() || specs_[std::size_t(f)].type == ValueType::Text)
            return std::nullopt;
        auto number = [](const Value& v) { return v.null ? std::nullopt : std::optional<std::int64_t>(v.number); };
        std::optional<std::int64_t> before, after;
        switch (change.kind) {
            case RowWrite::Kind::Update:
                before = number(storedValue(current_, f));
                after = written.stored ? number((*written.stored)[std::size_t(f)]) : std::nullopt;
                break;
            case RowWrite::Kind::Insert:
                before = valueBefore(written.key, f);
                after = written.stored ? number((*written.stored)[std::size_t(f)]) : std::nullopt;
                break;
            case RowWrite::Kind::Delete:
                before = number(storedValue(current_, f));
                after = valueBefore(change.key, f);
                break;
        }
        std::int64_t shift = 0;
        if (!before || !after || __builtin_sub_overflow(*after, *before, &shift))
            return std::nullopt;
        shifts.push_back(shift);
    }
    return shifts;
}

// The value of `field` in the row before `key` in key order (the current row
// left out), zero when there is none; nothing when it is not a number.
std::optional<std::int64_t> DataSet::valueBefore(std::int64_t key, int field) const
{
    const int keyColumn = keyField_ >= 0 ? keyField_ : int(specs_.size());
    int before = -1;
    for (int row = 0; row < store_->rowCount(); ++row) {
        if (row == current_ || store_->isNull(keyColumn, row))
            continue;
        const std::int64_t k = store_->number(keyColumn, row);
        if (k < key && (before < 0 || k > store_->number(keyColumn, before)))
            before = row;
    }
    if (before < 0)
        return 0;
    if (store_->isNull(field, before))
        return std::nullopt;
    return store_->number(field, before);
}

void DataSet::cancel()
{
    if (state_ == State::Edit || state_ == State::Insert)
        requireIdle();
    if (state_ == State::Edit) {
        modified_ = false;
        setState(State::Browse);
        const int row = current_;
        notify([row](DataLink& l) { l.rowChanged(row); });
    } else if (state_ == State::Insert) {
        const int row = current_;
        modified_ = false;
        state_ = State::Browse;
        notify([row](DataLink& l) { l.rowAboutToBeRemoved(row); });
        store_->removeRow(row);
        current_ = std::min(row, store_->rowCount() - 1);
        notifyDone([row](DataLink& l) { l.rowRemoved(row); });
        notify([](DataLink& l) { l.stateChanged(); });
        notify([](DataLink& l) { l.currentRowChanged(); });
    }
}

void DataSet::leaveRow()
{
    if (modified_)
        post();
    else
        cancel();
}

void DataSet::moveTo(int row)
{
    if (!isActive())
        return;
    requireIdle();
    if (row == current_)
        return;
    // A row still being read is read first, or waited for: the move lands on
    // it, never on another one.
    row = holdRow(row);
    if (row == current_)
        return;
    // Dropping an unmodified new row above the target moves the target up.
    if (state_ == State::Insert && !modified_ && row > current_)
        --row;
    // Storing the row waits for every row, which may move the target.
    moveTarget_ = row;
    try {
        leaveRow();
    } catch (...) {
        moveTarget_ = -1;
        throw;
    }
    row = moveTarget_;
    moveTarget_ = -1;
    row = std::clamp(row, 0, rowCount() - 1);
    if (row == current_)
        return;
    current_ = row;
    notify([](DataLink& l) { l.currentRowChanged(); });
}

void DataSet::deleteCurrent()
{
    if (!isActive() || current_ < 0)
        return;
    requireIdle();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    fetchAll();  // as a store does
    RowWrite change;
    change.kind = RowWrite::Kind::Delete;
    change.columns = specs_;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        change.before.push_back(storedValue(current_, int(i)));
    change.key = rowKey(current_);
    RowWritten written = databaseStep([&] { return write(change); });
    heldAsOf_ = written.heldAsOf;
    const int row = current_;
    notify([row](DataLink& l) { l.rowAboutToBeRemoved(row); });
    store_->removeRow(row);
    current_ = std::min(row, store_->rowCount() - 1);
    notifyDone([row](DataLink& l) { l.rowRemoved(row); });
    laterRowsChanged(written.later, row);
    notify([](DataLink& l) { l.currentRowChanged(); });
}
