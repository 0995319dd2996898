#include "platform/data/DataSet.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/ReadBack.h"

#include <algorithm>

DataSet::DataSet(QObject* owner) : QObject(owner) {}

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

template <typename F>
void DataSet::notify(F f)
{
    const auto links = links_;
    for (DataLink* link : links)
        f(*link);
}

void DataSet::raise(const QString& message) const
{
    throw DataError(objectName().isEmpty() ? message : objectName() + QStringLiteral(": ") + message);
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
        readSnapshot();
    } catch (const DataError& e) {
        store_.clear();
        raise(e.message());
    }
    current_ = store_.rowCount() > 0 ? 0 : -1;
    state_ = State::Browse;
    notify([](DataLink& l) { l.dataSetOpened(); });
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

void DataSet::readSnapshot()
{
    std::vector<RowStore::Type> types;
    for (const ColumnSpec& s : specs_)
        types.push_back(s.type == ValueType::Text ? RowStore::Type::Text : RowStore::Type::Number);
    std::vector<ColumnSpec> read = specs_;
    if (keyField_ < 0)
        types.push_back(RowStore::Type::Number);
    store_ = RowStore(types);
    const int keyColumn = int(specs_.size());  // the reader gives the key after the asked columns
    connection_->engine().readRows(table_, read, [&](const RowReader& r) {
        const int row = store_.rowCount();
        store_.insertRow(row);
        for (int c = 0; c < keyColumn; ++c) {
            if (r.isNull(c))
                continue;
            switch (specs_[std::size_t(c)].type) {
            case ValueType::Integer:
                store_.setNumber(c, row, r.integer(c));
                break;
            case ValueType::Decimal:
                // A value that is no number, or too big, shows as empty.
                if (const auto v = r.decimal(c, specs_[std::size_t(c)].scale))
                    store_.setNumber(c, row, *v);
                break;
            case ValueType::Text:
                store_.setText(c, row, r.text(c));
                break;
            }
        }
        if (keyField_ < 0)
            store_.setNumber(keyColumn, row, r.integer(keyColumn));
    });
}

void DataSet::close()
{
    if (!isActive())
        return;
    state_ = State::Inactive;
    store_ = RowStore();
    buffer_.clear();
    changed_.clear();
    modified_ = false;
    current_ = -1;
    notify([](DataLink& l) { l.dataSetClosed(); });
}

Value DataSet::storedValue(int row, int field) const
{
    if (store_.isNull(field, row))
        return {};
    if (specs_[std::size_t(field)].type == ValueType::Text) {
        const std::string_view t = store_.text(field, row);
        return Value::ofText(QString::fromUtf8(t.data(), qsizetype(t.size())));
    }
    return Value::ofNumber(store_.number(field, row));
}

Value DataSet::value(int row, int field) const
{
    if (row == current_ && (state_ == State::Edit || state_ == State::Insert))
        return buffer_[std::size_t(field)];
    if (row < 0 || row >= store_.rowCount() || field < 0 || field >= int(specs_.size()))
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
    return store_.number(keyField_ >= 0 ? keyField_ : int(specs_.size()), row);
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
    if (state_ != State::Browse)
        return;
    if (store_.rowCount() == 0) {
        insert(Position::AtEnd);
        return;
    }
    beginEditing(State::Edit);
}

void DataSet::insert(Position where)
{
    if (!isActive())
        raise(tr("Cannot perform this operation on a closed table."));
    // Leaving the row may drop it: the place is known only afterwards.
    leaveRow();
    const int at = where == Position::AtEnd ? store_.rowCount() : std::max(current_, 0);
    notify([at](DataLink& l) { l.rowAboutToBeInserted(at); });
    store_.insertRow(at);
    if (keyField_ < 0)
        store_.setNumber(int(specs_.size()), at, 0);
    current_ = at;
    notify([at](DataLink& l) { l.rowInserted(at); });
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

void DataSet::setRowFromBuffer(int row)
{
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const Value& v = buffer_[i];
        if (v.null)
            store_.setNull(int(i), row);
        else if (specs_[i].type == ValueType::Text)
            store_.setText(int(i), row, v.text.toStdString());
        else
            store_.setNumber(int(i), row, v.number);
    }
}

void DataSet::post()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    if (!modified_) {
        cancel();
        return;
    }
    Engine& engine = connection_->engine();
    std::vector<ColumnSpec> columns;
    std::vector<Value> before, after;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (!changed_[i])
            continue;
        columns.push_back(specs_[i]);
        after.push_back(buffer_[i]);
        if (state_ == State::Edit)
            before.push_back(storedValue(current_, int(i)));
    }
    std::int64_t key = 0;
    auto write = [&] {
        if (state_ == State::Insert) {
            key = engine.insertRow(table_, columns, after);
        } else {
            key = rowKey(current_);
            engine.updateRow(table_, key, columns, before, after);
        }
    };
    // What the database made of the row, read in the store's own
    // transaction; nothing of it reaches the row before that has committed.
    const std::vector<int> computed = computedFields();
    std::optional<std::vector<Value>> stored;
    std::optional<LaterRows> later;
    if (computed.empty()) {
        write();
    } else {
        engine.inTransaction([&] {
            write();
            stored = readBackRow(engine, table_, specs_, key);
            const bool changed = stored && std::any_of(computed.begin(), computed.end(), [&](int f) {
                return state_ == State::Insert || (*stored)[std::size_t(f)] != storedValue(current_, f);
            });
            if (changed)
                later = readLaterRows(key, computed);
        });
    }
    if (state_ == State::Insert) {
        if (keyField_ >= 0)
            buffer_[std::size_t(keyField_)] = Value::ofNumber(key);
        else
            store_.setNumber(int(specs_.size()), current_, key);
    }
    if (stored)
        buffer_ = std::move(*stored);
    setRowFromBuffer(current_);
    modified_ = false;
    setState(State::Browse);
    const int row = current_;
    notify([row](DataLink& l) { l.rowChanged(row); });
    if (later && !later->isEmpty()) {
        later->apply(store_);
        const int first = later->firstRow(), last = later->lastRow();
        notify([first, last](DataLink& l) { l.rowsChanged(first, last); });
    }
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

LaterRows DataSet::readLaterRows(std::int64_t key, const std::vector<int>& fields) const
{
    std::vector<ColumnSpec> columns;
    for (int f : fields)
        columns.push_back(specs_[std::size_t(f)]);
    const int keyColumn = keyField_ >= 0 ? keyField_ : int(specs_.size());
    return LaterRows::read(connection_->engine(), table_, columns, fields, key, store_.rowCount(),
                           [&](int row) -> std::optional<std::int64_t> {
                               // The row being stored has no key in the snapshot yet, or has `key`.
                               if (row == current_ || store_.isNull(keyColumn, row))
                                   return std::nullopt;
                               return store_.number(keyColumn, row);
                           });
}

void DataSet::cancel()
{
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
        store_.removeRow(row);
        current_ = std::min(row, store_.rowCount() - 1);
        notify([row](DataLink& l) { l.rowRemoved(row); });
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
    if (row == current_)
        return;
    // Dropping an unmodified new row above the target moves the target up.
    if (state_ == State::Insert && !modified_ && row > current_)
        --row;
    leaveRow();
    row = std::clamp(row, 0, store_.rowCount() - 1);
    if (row == current_)
        return;
    current_ = row;
    notify([](DataLink& l) { l.currentRowChanged(); });
}

void DataSet::deleteCurrent()
{
    if (!isActive() || current_ < 0)
        return;
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    std::vector<Value> before;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        before.push_back(storedValue(current_, int(i)));
    Engine& engine = connection_->engine();
    const std::int64_t key = rowKey(current_);
    const std::vector<int> computed = computedFields();
    std::optional<LaterRows> later;
    if (computed.empty()) {
        engine.deleteRow(table_, key, specs_, before);
    } else {
        engine.inTransaction([&] {
            engine.deleteRow(table_, key, specs_, before);
            later = readLaterRows(key, computed);
        });
    }
    const int row = current_;
    notify([row](DataLink& l) { l.rowAboutToBeRemoved(row); });
    store_.removeRow(row);
    current_ = std::min(row, store_.rowCount() - 1);
    notify([row](DataLink& l) { l.rowRemoved(row); });
    if (later && !later->isEmpty()) {
        later->apply(store_, row);
        const int first = later->firstRow(), last = later->lastRow();
        notify([first, last](DataLink& l) { l.rowsChanged(first, last); });
    }
    notify([](DataLink& l) { l.currentRowChanged(); });
}
