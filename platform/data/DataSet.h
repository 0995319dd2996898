#pragma once

#include "platform/data/Connection.h"
#include "platform/data/DataLink.h"
#include "platform/data/Engine.h"
#include "platform/data/OwnChanges.h"
#include "platform/data/ReadBack.h"
#include "platform/data/RowStore.h"
#include "platform/data/StepRunner.h"
#include "platform/data/TableLoader.h"
#include "platform/data/Value.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

class Field;

// The rows of one database table, read as a snapshot when the table opens,
// with one current row that can be edited or newly inserted:
//
//   Inactive -> Browse -> Edit | Insert -> Browse (stored or abandoned) -> Inactive
//
// A modified row is stored in the database as soon as the current row changes,
// each store and delete in a transaction of its own. A store that fails leaves
// the row in its edit state, with every value the user gave it.
//
// When the database computes fields across rows (Field::isComputedAcrossRows),
// a store reads the stored row back in its transaction, and a store that
// changed the row's computed values, an insert or a delete also reads those
// fields again for the rows after it in key order. Running totals
// (Field::isRunningTotal) are moved instead, by as much as the change moved
// the row's own, when nothing but the data set's own changes has been
// written since the snapshot was read (Engine::writeMark), every later row
// holds a value, and a sample of the later rows read back agrees.
//
// Read in the background, the snapshot is read on a thread and a connection
// of its own (TableLoader): the data set opens once the first rows are there
// and takes the rest as it comes, in the event loop. Until every row is held,
// its row count is the engine's estimate. Rows further on that something
// needs (a move to them, the view that shows them) are read at once by key in
// the same snapshot, where the engine can, and stand where the estimate puts
// them, the rows between shown empty until they come; otherwise they are
// waited for. A store or delete first waits for the whole snapshot, whose
// read would otherwise keep it from being written.
//
// The snapshot is taken again on request (reload): the rows as the database
// holds them now, read as the first open read them, while the rows held stay
// as they are until the new ones replace them. Watching for changes (see
// watchChanges), the data set asks its engine about once a second, in the
// event loop, whether other programs have changed the table since the
// snapshot was taken, and tells its links once they have.
//
// The database's part of a store, a delete, an undo or a redo and a reload
// runs off the data set's thread (StepRunner), which meanwhile goes on
// painting but holds user input back; what the outcome makes of the rows is
// done on the data set's thread once it has come, and the input after it.
// A step that takes long is told to the links (workWaitBegins). While a step
// runs, nothing else of the data set's starts; closing it waits for the
// step's work. It is never destroyed while a step runs.
class DataSet : public QObject, private TableLoader::Client {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    // Where a new row goes.
    enum class Position { BeforeCurrent, AtEnd };

    explicit DataSet(QObject* owner = nullptr);
    ~DataSet() override;

    Connection* connection() const { return connection_; }
    // The table as the database described it when the data set opened.
    const TableInfo& tableInfo() const { return table_; }
    void setConnection(Connection* connection);
    QString tableName() const { return tableName_; }
    void setTableName(const QString& name) { tableName_ = name; }

    // Fields, in the order they were added (Field::setDataSet adds them).
    const std::vector<Field*>& fields() const { return fields_; }
    int fieldIndex(const Field& field) const;
    Field* findField(const QString& name) const;

    void setActiveAtLoad(bool active) { activeAtLoad_ = active; }
    // Whether open() reads the snapshot in the background (see above).
    bool readsInBackground() const { return readInBackground_; }
    void setReadInBackground(bool on) { readInBackground_ = on; }
    // Rows read before a data set read in the background opens: a screenful.
    static constexpr int kFirstRows = 256;
    // Called by the owner when loading is done; raises a DataError when the
    // table should open and can't.
    void loaded();

    bool isActive() const { return state_ != State::Inactive; }
    void open();
    void close();
    // Takes the snapshot again, as open() took it, keeping the current row on
    // the same row by key (the next one when the row has gone; the last when
    // no row follows). A modified current row is stored first, as a move
    // stores it: when that fails, or the read does, the error is raised and
    // the rows stay as they were. Tells the links rowsAboutToBeReset and then
    // rowsReloaded.
    void reload();

    // How the table's changes by others can be noticed, asked each time the
    // snapshot is taken (see ChangeNotice). Set, the data set watches for
    // them while it is open; by default it does not.
    using ChangeNoticeOf = std::function<ChangeNotice(Engine& engine, const TableInfo& table)>;
    void watchChanges(ChangeNoticeOf noticeOf) { noticeOf_ = std::move(noticeOf); }
    // Whether another program has changed the table since the snapshot was
    // taken, as far as the engine can tell; its own stores never count.
    bool isChangedElsewhere() const { return changedElsewhere_; }
    // Asks the engine whether another program has changed the table, and
    // tells the links when it first has. Called about once a second while
    // the data set is open and watches; nothing while a transaction is open.
    void checkForChanges();
    // How often checkForChanges is called.
    static constexpr std::chrono::milliseconds kChangeCheckInterval{1000};

    // What undoes this data set's stored changes (see OwnChanges); it lives
    // at least as long as the data set. Without it there is nothing to undo.
    void setOwnChanges(OwnChanges* own) { own_ = own; }
    // Undoes the latest of this data set's stored changes not undone yet (a
    // store, an insert or a delete), or does the latest undone one again, as
    // a change of its own: a modified current row is stored first, as a move
    // stores it. The rows it changed show what the database holds now, the
    // rows after them their computed fields, and the row it was about is
    // current (the one after it when it is gone). Raises a DataError that
    // says why when there is none, or it cannot be undone; nothing changed.
    void undo() { changeOwn(OwnChanges::Direction::Undo); }
    void redo() { changeOwn(OwnChanges::Direction::Redo); }

    // Runs `work` with the data set's connection as one of the data set's
    // own steps, as a store runs: off the main thread when it has an event
    // loop (see StepRunner), the change watch and the background read
    // waiting for it, the data set's other calls refused meanwhile. Every row
    // is held first, so that no read stands in a write's way. The rows shown
    // stay as they are: what `work` wrote is shown by reload(). Raises what
    // `work` raises.
    void runOnConnection(const std::function<void(Engine& engine)>& work);
    // The same for a write of the data set's user, in one transaction: where
    // the data set's writes are recorded (see OwnChanges), it is one of its
    // own changes, which undo() takes back whole.
    void writeOnConnection(const std::function<void(Engine& engine)>& work);

    // The words added to a store's or delete's conflict (the row changed or
    // deleted by another program since it was read) in place of the generic
    // "open the ledger again", to say how this data set's user sees the row
    // as it is now; empty: the generic words.
    void setConflictAdvice(const QString& advice) { conflictAdvice_ = advice; }

    State state() const { return state_; }
    bool isModified() const { return modified_; }
    // Whether a store, delete, undo, redo or reload is under way: its
    // database work running, and the data set waiting for it.
    bool isWorking() const { return steps_.isRunning(); }

    // Every row: exact once every row is held; while rows are read, about
    // as many as the engine estimates (asked before the estimate has come,
    // it waits for it).
    int rowCount() const;
    int currentRow() const { return current_; }
    // The rows held so far from the first one on, in store(); the others
    // follow them.
    int rowsHeld() const { return store_->rowCount(); }
    // The rows shown while rows are read: those held, wherever they stand,
    // and the rows not read yet between them (empty until they come).
    int rowsShown() const { return loader_->isLoading() ? loader_->rowsShown() : store_->rowCount(); }
    // The rows read so far, wherever they stand.
    int rowsRead() const { return loader_->isLoading() ? loader_->rowsHeld() : store_->rowCount(); }
    // Whether rows are still being read.
    bool isLoading() const { return loader_->isLoading(); }
    // Waits until the first `rows` rows are held, or every row. Raises the
    // read's error when it fails, after the data set has closed.
    void fetchRows(int rows);
    void fetchAll();
    // Holds row `row` while rows are read, reading it at once where the
    // engine can; returns where it stands then (rows before it may have come
    // or gone meanwhile), the last row when there are fewer. Raises as
    // fetchRows.
    int holdRow(int row);
    // The same for rows first to last, as far as there are rows.
    void holdRows(int first, int last);
    // Holds the last rows, so that the row count ends with them.
    void fetchEnd();

    // Makes `row` current, first storing a modified current row (or dropping
    // an unmodified one). Raises the store's error and stays where it was.
    void moveTo(int row);
    void edit();
    // A new row, in Insert state, first storing a modified current row (or
    // dropping an unmodified one).
    void insert(Position where);
    void post();
    void cancel();
    void deleteCurrent();

    // Values. The current row shows its edit buffer while it is edited; a
    // row not yet held is empty.
    Value value(int row, int field) const;
    QString text(int row, int field) const;
    // The value as a grid shows it (Field::displayText).
    QString displayText(int row, int field) const;
    Value currentValue(const Field& field) const;
    void setCurrentValue(const Field& field, const Value& value);

    // The snapshot as held, for fast scans; pending edits are not in it, nor
    // the rows still being read.
    const RowStore& store() const { return *store_; }

    void addLink(DataLink* link);
    void removeLink(DataLink* link);

signals:
    // The database's part of a store, delete, undo, redo or reload has
    // ended; what it makes of the rows is done next, before a queued
    // connection hears of it.
    void workEnded();

private:
    friend class Field;
    void addField(Field* field);
    void removeField(Field* field);

    void bindFields(const TableInfo& table);
    // Reads the table's rows into `rows` by `loader`, at once or in the
    // background (the first rows there when it returns).
    // Returns the database's mark as the read began (Engine::writeMark).
    std::optional<WriteMark> load(TableLoader& loader, RowStore& rows);
    void takeLoadedRows();  // the reading thread's wake
    // A watch over others' changes from now on; nothing when the data set
    // does not watch or the engine cannot give one.
    std::unique_ptr<ChangeWatch> newWatch();
    std::unique_ptr<TableLoader> newLoader();
    void startChangeChecks();
    // The row read by `loader` (into `rows`, in key order) with the key
    // `key`, or the next one. While rows are read, it is read by key and
    // shown near row `near` where the engine can; else the rows are waited
    // for as far as needed.
    int rowOfKey(TableLoader& loader, const RowStore& rows, std::optional<std::int64_t> key, int near);
    std::int64_t keyOf(const RowStore& rows, int row) const;

    // TableLoader::Client: the rows being read, passed on to the links.
    void rowsAboutToBeLoaded(int first, int last) override;
    void rowsLoaded(int first, int last) override;
    void rowsFilled(int first, int last) override;
    void rowsAboutToBeDropped(int first, int last) override;
    void rowsDropped(int first, int last) override;
    // Runs a call of the loader, raising its failure as fetchRows does.
    template <typename F>
    auto loading(F f);
    void loadFinished() override;
    void loadWaitBegins() override;
    void loadWaitEnds() override;
    SnapshotLoader::Arrival waitForArrival(const std::function<SnapshotLoader::Arrival()>& wait) override;

    // A change of one row that the data set writes to its table, and what
    // the database made of it.
    struct RowWrite {
        enum class Kind { Insert, Update, Delete } kind = Kind::Update;
        std::int64_t key = 0;             // the row's (Update, Delete)
        std::vector<ColumnSpec> columns;  // written, or (Delete) checked
        std::vector<Value> before;        // as read (Update, Delete)
        std::vector<Value> after;         // Insert, Update
    };
    struct RowWritten {
        std::int64_t key = 0;                      // the row's, given by the database to a new one
        std::optional<std::vector<Value>> stored;  // every field of the row, read back
        std::optional<LaterRows> later;            // the computed fields of the rows after it
        // The database's mark after the change, when the snapshot still
        // holds what the database does once the change is in it.
        std::optional<WriteMark> heldAsOf;
    };
    // Writes `change` (with what the database computes across rows, read back
    // in the same transaction); raises the engine's error, nothing written.
    RowWritten write(const RowWrite& change) const;
    RowWritten writeThrough(const RowWrite& change) const;
    // The current row stored as `written` says: its values, Browse state.
    void rowStored(RowWritten written);

    // One of the data set's writes, told to what records them (own_) where
    // it records writes now: writing() and written() inside the write's
    // transaction, around the write; its end, committed or not, as this goes.
    class OwnWrite {
    public:
        explicit OwnWrite(OwnChanges* own) : own_(own && own->recordsWrites() ? own : nullptr) {}
        ~OwnWrite()
        {
            if (own_)
                own_->ended(committed_);
        }
        OwnWrite(const OwnWrite&) = delete;
        OwnWrite& operator=(const OwnWrite&) = delete;
        bool isRecorded() const { return own_ != nullptr; }
        void writing(Engine& engine) const
        {
            if (own_)
                own_->writing(engine);
        }
        void written(Engine& engine) const
        {
            if (own_)
                own_->written(engine);
        }
        // Its transaction has committed.
        void committed() { committed_ = true; }

    private:
        OwnChanges* own_;
        bool committed_ = false;
    };

    // An undo or a redo in two steps, as a store: the database's work and
    // what it made of the rows, then that put into the snapshot.
    struct OwnChanged {
        struct Row {
            std::int64_t key = 0;
            std::optional<std::vector<Value>> values;  // nothing: the row is gone
        };
        std::vector<Row> rows;  // the one it is about first
        std::optional<LaterRows> later;
    };
    void changeOwn(OwnChanges::Direction direction);
    OwnChanged writeOwnChange(OwnChanges::Direction direction);
    void ownChangeMade(OwnChanged changed);
    // The row holding `key`, or -1.
    int rowOf(std::int64_t key) const;
    void setRowValues(int row, const std::vector<Value>& values);
    // The rows after a stored or deleted row (`removed`, taken out since)
    // given the values the database computed for them.
    void laterRowsChanged(std::optional<LaterRows>& later, int removed = -1);
    void leaveRow();  // stores a modified row, drops an unmodified one
    Value storedValue(int row, int field) const;
    std::int64_t rowKey(int row) const;
    // The fields the database computes across rows.
    std::vector<int> computedFields() const;
    // The computed fields of the rows after `key`: moved by `shifts` when
    // they are known to be (see LaterRows::shifted), else read. The row
    // `passOver` (a row being stored, whose key the snapshot may not hold
    // yet) is left out.
    LaterRows readLaterRows(std::int64_t key, const std::vector<int>& fields, int passOver,
                            const std::optional<std::vector<std::int64_t>>& shifts = std::nullopt) const;
    std::optional<std::vector<std::int64_t>> laterShifts(const RowWrite& change, const RowWritten& written,
                                                         const std::vector<int>& computed) const;
    std::optional<std::int64_t> valueBefore(std::int64_t key, int field) const;
    // Raises a DataError while a step runs: nothing else of the data set's
    // starts meanwhile (a call from a timer, say; user input waits).
    void requireIdle() const;
    // Runs `work`, the database's part of a change or a reload, as one step
    // (see StepRunner) and returns what it returns.
    template <typename F>
    auto databaseStep(F&& work);
    void setState(State state);
    void beginEditing(State state);
    // A message as the data set raises it: after its name, when it has one.
    QString named(const QString& message) const;
    [[noreturn]] void raise(const QString& message) const;
    // Tells every link, in the order they were added: of a change to come,
    // or of one told in one step. notifyDone tells them in the reverse order
    // that a change told before has been made (see DataLink).
    template <typename F>
    void notify(F f);
    template <typename F>
    void notifyDone(F f);

    QPointer<Connection> connection_;
    QString tableName_;
    QString conflictAdvice_;
    OwnChanges* own_ = nullptr;
    std::vector<Field*> fields_;
    std::vector<DataLink*> links_;
    bool activeAtLoad_ = false;
    bool readInBackground_ = false;

    State state_ = State::Inactive;
    TableInfo table_;
    std::vector<ColumnSpec> specs_;
    int keyField_ = -1;  // field holding the row key, or -1 when the store keeps it after the fields
    // Held by pointer: a loader fills the store it was given, which stays
    // where it is when a store read anew replaces the shown one.
    std::unique_ptr<RowStore> store_ = std::make_unique<RowStore>();
    // The database's mark (Engine::writeMark) as of which the snapshot holds
    // what the database does: when its read began, then after each change of
    // this data set made while it still did; nothing once it may not.
    std::optional<WriteMark> heldAsOf_;
    int current_ = -1;
    // The row a move goes to, kept where it stands while the move stores
    // the row it leaves (rows being read may come before it meanwhile).
    int moveTarget_ = -1;
    std::unique_ptr<TableLoader> loader_;
    // While a snapshot is read anew, its loader's rows are not the shown ones.
    bool holdingLoadedRows_ = false;

    ChangeNoticeOf noticeOf_;
    std::unique_ptr<ChangeWatch> watch_;
    QTimer* changeTimer_;
    bool changedElsewhere_ = false;

    std::vector<Value> buffer_;
    std::vector<bool> changed_;
    bool modified_ = false;

    StepRunner steps_;
};
