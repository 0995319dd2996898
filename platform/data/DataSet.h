#pragma once

#include "platform/data/Connection.h"
#include "platform/data/DataLink.h"
#include "platform/data/Engine.h"
#include "platform/data/ReadBack.h"
#include "platform/data/RowStore.h"
#include "platform/data/TableLoader.h"
#include "platform/data/Value.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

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

    State state() const { return state_; }
    bool isModified() const { return modified_; }

    // Every row: exact once every row is held; while rows are read, about
    // as many as the engine estimates (asked before the estimate has come,
    // it waits for it).
    int rowCount() const;
    int currentRow() const { return current_; }
    // The rows held so far from the first one on, in store(); the others
    // follow them.
    int rowsHeld() const { return store_.rowCount(); }
    // The rows shown while rows are read: those held, wherever they stand,
    // and the rows not read yet between them (empty until they come).
    int rowsShown() const { return loader_.isLoading() ? loader_.rowsShown() : store_.rowCount(); }
    // The rows read so far, wherever they stand.
    int rowsRead() const { return loader_.isLoading() ? loader_.rowsHeld() : store_.rowCount(); }
    // Whether rows are still being read.
    bool isLoading() const { return loader_.isLoading(); }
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
    const RowStore& store() const { return store_; }

    void addLink(DataLink* link);
    void removeLink(DataLink* link);

private:
    friend class Field;
    void addField(Field* field);
    void removeField(Field* field);

    void bindFields(const TableInfo& table);
    // Reads the table's rows into the snapshot, at once or in the background.
    void load();
    void takeLoadedRows();  // the reading thread's wake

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
    // The current row stored as `written` says: its values, Browse state.
    void rowStored(RowWritten written);
    // The rows after a stored or deleted row (`removed`, taken out since)
    // given the values the database computed for them.
    void laterRowsChanged(std::optional<LaterRows>& later, int removed = -1);
    void leaveRow();  // stores a modified row, drops an unmodified one
    Value storedValue(int row, int field) const;
    std::int64_t rowKey(int row) const;
    void setRowFromBuffer(int row);
    // The fields the database computes across rows.
    std::vector<int> computedFields() const;
    // The computed fields of the rows after `key`: moved by `shifts` when
    // they are known to be (see LaterRows::shifted), else read.
    LaterRows readLaterRows(std::int64_t key, const std::vector<int>& fields, const std::optional<std::vector<std::int64_t>>& shifts) const;
    std::optional<std::vector<std::int64_t>> laterShifts(const RowWrite& change, const RowWritten& written,
                                                         const std::vector<int>& computed) const;
    std::optional<std::int64_t> valueBefore(std::int64_t key, int field) const;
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
    std::vector<Field*> fields_;
    std::vector<DataLink*> links_;
    bool activeAtLoad_ = false;
    bool readInBackground_ = false;

    State state_ = State::Inactive;
    TableInfo table_;
    std::vector<ColumnSpec> specs_;
    int keyField_ = -1;  // field holding the row key, or -1 when the store keeps it after the fields
    RowStore store_;
    // The database's mark (Engine::writeMark) as of which the snapshot holds
    // what the database does: when its read began, then after each change of
    // this data set made while it still did; nothing once it may not.
    std::optional<WriteMark> heldAsOf_;
    int current_ = -1;
    // The row a move goes to, kept where it stands while the move stores
    // the row it leaves (rows being read may come before it meanwhile).
    int moveTarget_ = -1;
    TableLoader loader_{*this};

    std::vector<Value> buffer_;
    std::vector<bool> changed_;
    bool modified_ = false;
};
