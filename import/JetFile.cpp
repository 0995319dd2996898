/*
 * Reads the tables of Access files through libmdb. Opening a File checks the signature, opens the
 * handle and loads the catalog; a Table is then looked up in that catalog, its columns are
 * described once, and its rows are streamed to a callback, texts converted by libmdb and numbers
 * decoded here from the bytes of the page. A Table works on its File's handle without owning it,
 * so the File must outlive it. The rows read are held against the table's own count, so that a
 * mismatch ends in a DataError instead of a shorter result.
 */
#include "import/JetFile.h"

#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/RegularFile.h"
#include "platform/data/ShownPath.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

// mdbtools 1.0's header uses glib's types without including glib itself in C++.
#include <glib.h>
#include <mdbtools.h>

#include <array>
#include <charconv>
#include <cstring>

namespace {

// The context of this file's texts in the translations.
struct Text {
    // Inside namespace jet, Text is an enumerator too. Before :: the lookup considers only
    // namespaces and types, so Text::tr still finds this struct there.
    Q_DECLARE_TR_FUNCTIONS(JetFile)
};

}  // namespace

namespace jet {

// columnKind and numberText switch on these enumerators but are handed libmdb's col_type: a number
// that differs must stop the build, or columns would be read as another type.
static_assert(int(Boolean) == MDB_BOOL && int(Byte) == MDB_BYTE && int(Integer) == MDB_INT && int(LongInteger) == MDB_LONGINT &&
              int(Currency) == MDB_MONEY && int(Single) == MDB_FLOAT && int(Double) == MDB_DOUBLE && int(DateTime) == MDB_DATETIME &&
              int(Binary) == MDB_BINARY && int(Text) == MDB_TEXT && int(OleObject) == MDB_OLE && int(Memo) == MDB_MEMO &&
              int(ReplicationId) == MDB_REPID && int(Decimal) == MDB_NUMERIC);

namespace {

std::uint64_t littleEndian(const unsigned char* bytes, int length)
{
    // Begins with the last byte, the most significant, and shifts the others in below it: the hex
    // bytes 34 12 give 0x12, then 0x1234. At most 8 bytes fit. The sign is not extended; callers
    // cast to the signed type of the value's width.
    std::uint64_t v = 0;
    for (int i = length - 1; i >= 0; --i)
        v = (v << 8) | bytes[i];
    return v;
}

template <typename Float>
QString shortest(Float value)
{
    // Fixed notation, never an exponent; the longest, a denormal double, needs
    // well under 400 characters.
    std::array<char, 512> buffer{};
    // Given no precision, to_chars writes the fewest digits that read back as the same value of
    // this very type, which is why Single and Double are not converted to one another first. No
    // null is written at the end; result.ptr marks it.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return QString::fromLatin1(buffer.data(), qsizetype(result.ptr - buffer.data()));
}

// A Decimal: a sign byte (0x80 when negative), then a 128-bit magnitude as
// four 32-bit little-endian words, the most significant first.
QString decimalText(const unsigned char* bytes, int scale)
{
    std::array<std::uint32_t, 4> words{};
    // Byte 0 is the sign, so the words begin at bytes 1, 5, 9 and 13.
    for (int w = 0; w < 4; ++w)
        words[std::size_t(w)] = std::uint32_t(littleEndian(bytes + 1 + std::ptrdiff_t{4} * w, 4));
    QString digits;
    auto isZero = [&] { return words[0] == 0 && words[1] == 0 && words[2] == 0 && words[3] == 0; };
    do {
        // One long division of the whole magnitude by 10. Each word is divided with the remainder
        // of the words above it in front; that remainder is below 10, so the quotient fits 32 bits
        // again. What is left after the last word is the lowest digit, hence the prepending.
        // Testing for zero only afterwards gives a zero magnitude its one digit.
        std::uint64_t rest = 0;
        for (std::uint32_t& w : words) {
            const std::uint64_t current = (rest << 32) | w;
            w = std::uint32_t(current / 10);
            rest = current % 10;
        }
        digits.prepend(QChar(u'0' + char16_t(rest)));
    } while (!isZero());
    if (scale > 0) {
        // Zeros are put in front until one digit stands before the point: 5 at scale 2 becomes 005
        // and then 0.05, while 1234 needs none and becomes 12.34.
        if (digits.size() <= scale)
            digits = QString(scale - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - scale, u'.');
    }
    const bool negative = (bytes[0] & 0x80) != 0;
    return negative ? u'-' + digits : digits;
}

// Never returns, so the code after a call may rely on the condition that was checked.
[[noreturn]] void damaged(const QString& file, const QString& what)
{
    throw DataError(Text::tr("\"%1\" cannot be read: %2. The file may be damaged.").arg(shownPath(file), what));
}

}  // namespace

// Only a Long Integer heeds autoNumber, and only Text and Memo heed unicode. A type that ends as
// Unknown is still listed among a table's columns; Table::read refuses it only when it is asked
// for.
ColumnKind columnKind(int type, bool autoNumber, bool unicode)
{
    switch (type) {
        case Boolean:
            return ColumnKind::Boolean;
        case Byte:
            return ColumnKind::Word;
        case Integer:
            return ColumnKind::SmallInt;
        case LongInteger:
            return autoNumber ? ColumnKind::AutoInc : ColumnKind::Integer;
        case Currency:
            return ColumnKind::Currency;
        case Single:
        case Double:
            return ColumnKind::Float;
        case DateTime:
            return ColumnKind::DateTime;
        case Binary:
        case OleObject:
            return ColumnKind::Blob;
        case Text:
            return unicode ? ColumnKind::WideString : ColumnKind::String;
        case Memo:
            return unicode ? ColumnKind::WideMemo : ColumnKind::Memo;
        case Decimal:
            return ColumnKind::BCD;
        default:
            return ColumnKind::Unknown;  // replication IDs, attachments
    }
}

std::optional<QString> numberText(int type, const unsigned char* bytes, int length, int scale)
{
    switch (type) {
        case Byte:
            // The size is checked before any byte is read, here and in the cases below, so that a
            // value cut short gives nothing instead of taking in the bytes next to it.
            if (length != 1)
                return std::nullopt;
            return QString::number(bytes[0]);
        case Integer:
            if (length != 2)
                return std::nullopt;
            // The cast to 16 bits brings the sign back: the hex bytes FB FF give 65531, which
            // becomes -5.
            return QString::number(std::int16_t(littleEndian(bytes, 2)));
        case LongInteger:
            if (length != 4)
                return std::nullopt;
            return QString::number(std::int32_t(littleEndian(bytes, 4)));
        case Currency:
            if (length != 8)
                return std::nullopt;
            // The stored integer counts ten-thousandths: 35000 with four places is 3.5000. No
            // floating point comes in, so the amount stays exact.
            return QString::fromStdString(decimal::formatFixed(std::int64_t(littleEndian(bytes, 8)), 4));
        case Single: {
            if (length != 4)
                return std::nullopt;
            const std::uint32_t bits = std::uint32_t(littleEndian(bytes, 4));
            float f;
            // Copies the bit pattern as it is; assigning bits to f would convert its integer value
            // instead.
            std::memcpy(&f, &bits, sizeof f);
            return shortest(f);
        }
        case Double: {
            if (length != 8)
                return std::nullopt;
            const std::uint64_t bits = littleEndian(bytes, 8);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return shortest(d);
        }
        case Decimal:
            // 17 bytes are the sign and four words of 4 bytes. 28 is the largest scale an Access
            // Decimal can have.
            if (length != 17 || scale < 0 || scale > 28)
                return std::nullopt;
            return decimalText(bytes, scale);
        default:
            return std::nullopt;
    }
}

// ---------------------------------------------------------------------------

struct Table::Def {
    MdbTableDef* table = nullptr;
    ~Def()
    {
        if (table)
            mdb_free_tabledef(table);
    }
};

struct File::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

// Each check has its own message and comes before libmdb sees the file. When one throws, ~File
// does not run, but handle_ is already a complete member, and its destructor closes whatever was
// opened.
File::File(const QString& path) : path_(path), handle_(std::make_unique<Handle>())
{
    const QFileInfo info(path);
    if (!info.exists())
        throw DataError(Text::tr("Cannot open \"%1\": there is no such file.").arg(shownPath(path)));
    if (const QString why = whyNotRegularFile(path); !why.isEmpty())
        throw DataError(Text::tr("Cannot open \"%1\": %2.").arg(shownPath(path), why));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(Text::tr("Cannot open \"%1\": %2.").arg(shownPath(path), file.errorString()));
    // Four leading bytes and the 15 characters of the name. The comparison gives the length 19
    // because the literal holds null bytes, at which a plain C string would end. A file shorter
    // than that gives a shorter head and is refused as well.
    const QByteArray head = file.read(19);
    file.close();
    if (head != QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) && head != QByteArray("\x00\x01\x00\x00Standard ACE DB", 19))
        throw DataError(Text::tr("\"%1\" is not a Microsoft Access (Jet) database.").arg(shownPath(path)));

    // MDB_NOFLAGS opens the file read-only.
    handle_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!handle_->mdb)
        damaged(path, Text::tr("its format is not one libmdb knows"));
    // Fills the catalog once; tableNames and table walk it from then on.
    if (!mdb_read_catalog(handle_->mdb, MDB_TABLE))
        damaged(path, Text::tr("its list of tables can't be read"));
}

// Defined here because the header only declares Handle, and unique_ptr needs the complete type to
// delete it.
File::~File() = default;

QString File::format() const
{
    switch (handle_->mdb->f->jet_version) {
        case MDB_VER_JET3:
            return QStringLiteral("Jet 3");
        case MDB_VER_JET4:
            return QStringLiteral("Jet 4");
        default:
            return QStringLiteral("ACE");
    }
}

QStringList File::tableNames() const
{
    QStringList names;
    MdbHandle* mdb = handle_->mdb;
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

std::unique_ptr<Table> File::table(const QString& name)
{
    MdbHandle* mdb = handle_->mdb;
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry) ||
            QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        auto def = std::make_unique<Table::Def>();
        // Stored in def before the test, so that the definition is freed when damaged throws.
        def->table = mdb_read_table(entry);
        if (!def->table || !mdb_read_columns(def->table))
            damaged(path_, Text::tr("the table \"%1\" can't be read").arg(name));
        // Uses new because the constructor is private and open to File only, which make_unique is
        // not. The table gets its name as the catalog spells it, which may differ in case from the
        // one asked for.
        return std::unique_ptr<Table>(new Table(std::move(def), QString::fromUtf8(entry->object_name), path_));
    }
    const QStringList names = tableNames();
    throw DataError(Text::tr("\"%1\" has no table \"%2\"; %3")
                        .arg(shownPath(path_), name,
                             names.isEmpty() ? Text::tr("it has no tables at all.")
                                             : Text::tr("its tables are: %1.").arg(names.join(QStringLiteral(", ")))));
}

// ---------------------------------------------------------------------------

namespace {

// Counts from 0, as columns() does. mdb_bind_column counts from 1, hence the + 1 where it is
// called.
MdbColumn* columnAt(MdbTableDef* table, int index)
{
    return static_cast<MdbColumn*>(g_ptr_array_index(table->columns, guint(index)));
}

}  // namespace

Table::Table(std::unique_ptr<Def> def, QString name, QString file) : def_(std::move(def)), name_(std::move(name)), file_(std::move(file))
{
    MdbTableDef* table = def_->table;
    const bool unicode = table->entry->mdb->f->jet_version != MDB_VER_JET3;
    // Columns are taken in libmdb's order, so that one index serves both columns_ and columnAt;
    // read depends on that.
    for (guint c = 0; c < table->num_cols; ++c) {
        const MdbColumn* column = columnAt(table, int(c));
        ColumnInfo info;
        info.name = QString::fromUtf8(column->name);
        info.kind = columnKind(column->col_type, column->is_long_auto != 0, unicode);
        info.declaredType = columnKindName(info.kind);
        columns_.push_back(info);
    }
}

Table::~Table() = default;

std::int64_t Table::rowCount() const
{
    return def_->table->num_rows;
}

// Binds the text columns, rewinds, then fetches row by row. A column of a kind that can't be read
// is refused before the first row is handed out, but damage shows only on the way or at the end:
// when this throws, eachRow may already have been given rows, which the caller must then discard.
void Table::read(const std::vector<int>& columns, const std::function<void(const std::vector<std::optional<QString>>&)>& eachRow)
{
    MdbTableDef* table = def_->table;
    MdbHandle* mdb = table->entry->mdb;
    const int pageSize = int(mdb->fmt->pg_size);

    // Texts are turned into UTF-8 by libmdb (Jet 4's compressed Unicode too)
    // into buffers bound to their columns; numbers are read from the row's
    // bytes in the page buffer, exactly.
    std::vector<std::vector<char>> buffers(columns.size());
    // Given its full size at once, like buffers, and never resized: libmdb keeps pointers to the
    // elements, which a reallocation would leave dangling.
    std::vector<int> lengths(columns.size(), 0);
    // The bindings point into `buffers`: undone however this ends.
    struct Unbind {
        MdbTableDef* table;
        const std::vector<int>& columns;
        const std::vector<std::vector<char>>& buffers;
        ~Unbind()
        {
            for (std::size_t i = 0; i < columns.size(); ++i) {
                // An empty buffer stands for a column that was not bound: a number, or one the
                // binding loop did not reach because it threw.
                if (!buffers[i].empty())
                    mdb_bind_column(table, columns[i] + 1, nullptr, nullptr);
            }
        }
    } unbind{table, columns, buffers};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        MdbColumn* column = columnAt(table, columns[i]);
        switch (columns_[std::size_t(columns[i])].kind) {
            case ColumnKind::String:
            case ColumnKind::WideString:
                // The zeroed extra byte leaves room for an end mark. That the buffer is not empty
                // also tells the row loop that this is a text column.
                buffers[i].assign(mdb->bind_size + 1, '\0');
                mdb_bind_column(table, columns[i] + 1, buffers[i].data(), &lengths[i]);
                break;
            case ColumnKind::SmallInt:
            case ColumnKind::Integer:
            case ColumnKind::Word:
            case ColumnKind::AutoInc:
            case ColumnKind::Currency:
            case ColumnKind::Float:
            case ColumnKind::BCD:
                // Nothing to bind: for numbers, only the position and length that libmdb notes for
                // the current row are used.
                break;
            default:
                throw DataError(Text::tr("The column \"%1\" of \"%2\" holds %3 values, which can't be read here.")
                                    .arg(QString::fromUtf8(column->name), name_, columnKindName(columns_[std::size_t(columns[i])].kind)));
        }
    }

    // Without this, a second read of the same table would go on where the first one stopped.
    mdb_rewind_table(table);
    const std::int64_t expected = rowCount();
    std::int64_t rows = 0;
    // One vector serves all rows, so what eachRow receives holds only during the call; a callback
    // copies what it wants to keep.
    std::vector<std::optional<QString>> values(columns.size());
    while (mdb_fetch_row(table)) {
        // Tested before the row is handed out, so that a damaged page list leading back to itself
        // can't deliver rows without end.
        if (++rows > expected)
            damaged(file_, Text::tr("the table \"%1\" holds more rows than the %2 it counts").arg(name_, QString::number(expected)));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const MdbColumn* column = columnAt(table, columns[i]);
            const int start = column->cur_value_start;
            const int length = column->cur_value_len;
            // Clears the previous row's value, which an empty column would otherwise repeat.
            values[i].reset();
            if (length == 0)
                continue;  // no value (or an empty text, which the ledger keeps as none)
            if (!buffers[i].empty()) {
                // Ends at the first null byte or at the buffer's end. cur_value_len is the stored
                // size, which may differ from that of the converted UTF-8 text, so it is not used
                // here.
                values[i] = QString::fromUtf8(buffers[i].data(), qsizetype(strnlen(buffers[i].data(), buffers[i].size())));
                continue;
            }
            if (start < 0 || length < 0 || start + length > pageSize)
                damaged(file_, Text::tr("row %1 of the table \"%2\" lies outside its page").arg(QString::number(rows), name_));
            // libmdb 1.0 swaps a Decimal's precision and scale; the scale is the smaller.
            const int scale = std::min(column->col_scale, column->col_prec);
            values[i] = numberText(column->col_type, mdb->pg_buf + start, length, scale);
            if (!values[i])
                damaged(file_, Text::tr("row %1 of the table \"%2\" has a value of the wrong size in \"%3\"")
                                   .arg(QString::number(rows), name_, QString::fromUtf8(column->name)));
        }
        eachRow(values);
    }
    // Too many rows were refused in the loop, so this finds too few: 10 counted and 8 read throws,
    // after those 8 went to eachRow.
    if (rows != expected)
        damaged(
            file_,
            Text::tr("the table \"%1\" counts %2 rows, but %3 could be read").arg(name_, QString::number(expected), QString::number(rows)));
}

}  // namespace jet
