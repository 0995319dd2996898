#pragma once

#include "platform/data/ColumnKind.h"
#include "platform/data/Engine.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Microsoft Access database files (Jet 3 of Access 97, Jet 4 of Access 2000
// to 2003), read through libmdb of mdbtools. The file is opened for reading
// only and never written.
namespace jet {

// The column types of the Jet format, by the numbers the files (and libmdb)
// give them.
enum Type {
    Boolean = 1,
    Byte = 2,
    Integer = 3,      // 16 bits
    LongInteger = 4,  // 32 bits; also the auto-number
    Currency = 5,     // 64-bit count of ten-thousandths
    Single = 6,
    Double = 7,
    DateTime = 8,
    Binary = 9,
    Text = 10,
    OleObject = 11,
    Memo = 12,
    ReplicationId = 15,
    Decimal = 16,  // sign byte and 128-bit magnitude
};

// The kind a Jet column has as the data set sees it, so that the window's
// field checks apply: Long Integer is Integer (AutoInc when it is an
// auto-number), Currency is Currency, Decimal is BCD, Double and Single are
// Float, Text is String in Jet 3 and WideString in Jet 4 (Unicode).
ColumnKind columnKind(int type, bool autoNumber, bool unicode);

// The exact text of one stored value of a number column, from its bytes as
// they are in the file (little-endian): "-5" for an Integer, "3.5000" for
// Currency, "12.34" for a Decimal of scale 2, and for Double and Single the
// shortest decimal that reads back as the same binary value ("0.1",
// "444.555"). Nothing when the bytes do not have the size of the type.
std::optional<QString> numberText(int type, const unsigned char* bytes, int length, int scale);

class Table;

class File {
public:
    // Raises a DataError when the file is missing, is no Jet file, or libmdb
    // can't read its list of tables.
    explicit File(const QString& path);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    QString path() const { return path_; }
    // "Jet 3", "Jet 4" or "ACE".
    QString format() const;
    // The user tables, without the system's own.
    QStringList tableNames() const;
    // The user table of that name, compared without case; raises a DataError
    // naming the tables there are when there is none.
    std::unique_ptr<Table> table(const QString& name);

private:
    struct Handle;
    QString path_;
    std::unique_ptr<Handle> handle_;
};

class Table {
public:
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    QString name() const { return name_; }
    const std::vector<ColumnInfo>& columns() const { return columns_; }
    // The number of rows the table says it holds.
    std::int64_t rowCount() const;

    // Calls eachRow for every row in the order they are stored, with the
    // values of the columns at `columns` (indexes into columns()): the text
    // of a text column, the exact text of a number (see numberText), nothing
    // for no value. Raises a DataError for a column of another kind, and when
    // a row's data is damaged or there are more rows than rowCount().
    void read(const std::vector<int>& columns, const std::function<void(const std::vector<std::optional<QString>>&)>& eachRow);

private:
    friend class File;
    struct Def;
    Table(std::unique_ptr<Def> def, QString name, QString file);

    std::unique_ptr<Def> def_;
    QString name_;
    QString file_;
    std::vector<ColumnInfo> columns_;
};

}  // namespace jet
