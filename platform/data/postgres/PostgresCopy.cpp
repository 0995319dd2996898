/*
 * Reads and writes rows in COPY's text format over a libpq connection. On the way out, readCopy
 * pulls one line at a time, a CopyRowReader splits and unescapes it, and the callback sees it as a
 * row. On the way in, PostgresAppender turns rows into escaped text in a buffer, flushes that in
 * large pieces and starts a new COPY whenever rows switch between having a key and having none.
 * While a COPY runs, the connection takes no other statement, so every path ends it and drains its
 * results before going on.
 */
#include "platform/data/postgres/PostgresCopy.h"

#include "platform/data/Decimal.h"
#include "platform/data/Failure.h"
#include "platform/data/SqlIdentifier.h"
#include "platform/data/postgres/LibPq.h"
#include "platform/data/postgres/PostgresEngine.h"
#include "platform/data/postgres/PostgresSession.h"
#include "platform/data/postgres/TextRowReader.h"

#include <QCoreApplication>
#include <QStringList>

#include <charconv>
#include <cstring>
#include <memory>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(PostgresEngine)
};

}  // namespace

namespace {

// One row of COPY's text format.
class CopyRowReader : public TextRowReader {
public:
    // The vectors get their final size here and never grow, so the views in values_ that point
    // into unescaped_ stay valid until the next parse.
    explicit CopyRowReader(int columns) : values_(std::size_t(columns)), nulls_(std::size_t(columns)), unescaped_(std::size_t(columns)) {}

    // Takes one line as PQgetCopyData gives it; false when it does not hold
    // as many values as there are columns. The line must outlive the row.
    bool parse(const char* line, int length)
    {
        // With two columns, "1\t\\N\n" loses its newline, gives "1" and a null, and leaves p one
        // past end, as if a last tab stood there. A line with one value makes p > end on the
        // second round; a line with three leaves p short of end + 1. Both give false.
        const char* p = line;
        const char* end = line + length;
        if (end > p && end[-1] == '\n')
            --end;
        for (std::size_t c = 0; c < values_.size(); ++c) {
            if (p > end)
                return false;
            // Splitting on raw tabs before unescaping is sound, since a tab inside a value arrives
            // as a backslash and a "t".
            const char* stop = static_cast<const char*>(std::memchr(p, '\t', std::size_t(end - p)));
            if (!stop)
                stop = end;
            const std::string_view value(p, std::size_t(stop - p));
            // Null is tested on the raw text: a stored text that really reads \N arrives with its
            // backslash doubled and so is not taken for null.
            nulls_[c] = value == "\\N";
            // A value without a backslash stays a view into the line and costs no copy.
            values_[c] = value.find('\\') == std::string_view::npos ? value : unescape(c, value);
            p = stop + 1;
        }
        return p == end + 1;
    }

    bool isNull(int column) const override { return nulls_[std::size_t(column)]; }
    std::string_view text(int column) const override { return values_[std::size_t(column)]; }

private:
    // Each column has its own string, so unescaping one value does not overwrite another of the
    // same row. A backslash at the very end of the value is kept as it is.
    std::string_view unescape(std::size_t column, std::string_view value)
    {
        std::string& out = unescaped_[column];
        out.clear();
        for (std::size_t i = 0; i < value.size(); ++i) {
            char c = value[i];
            if (c == '\\' && i + 1 < value.size()) {
                switch (c = value[++i]) {
                    case 'b':
                        c = '\b';
                        break;
                    case 'f':
                        c = '\f';
                        break;
                    case 'n':
                        c = '\n';
                        break;
                    case 'r':
                        c = '\r';
                        break;
                    case 't':
                        c = '\t';
                        break;
                    case 'v':
                        c = '\v';
                        break;
                    default:
                        break;  // "\\" and any other character stand for themselves
                }
            }
            out += c;
        }
        return out;
    }

    std::vector<std::string_view> values_;
    std::vector<bool> nulls_;
    std::vector<std::string> unescaped_;
};

// Asks the server to stop sending, and lets what it sent meanwhile go.
void abandonCopyOut(PGconn* conn)
{
    if (PGcancel* cancel = libpq().PQgetCancel(conn)) {
        char error[256];
        libpq().PQcancel(cancel, error, int(sizeof error));
        libpq().PQfreeCancel(cancel);
    }
    char* data = nullptr;
    while (libpq().PQgetCopyData(conn, &data, 0) >= 0)
        libpq().PQfreemem(data);
    while (PGresult* r = libpq().PQgetResult(conn))
        libpq().PQclear(r);
}

}  // namespace

void readCopy(PostgresSession& session, const QByteArray& copy, int columns, const std::function<void(const RowReader&)>& eachRow)
{
    PGconn* conn = session.handle();
    // Outside the try, because a COPY that did not start has nothing to abandon.
    session.exec(copy.constData(), Operation::Read);
    try {
        CopyRowReader reader(columns);
        for (;;) {
            char* data = nullptr;
            const int length = libpq().PQgetCopyData(conn, &data, 0);
            // Both the normal end (-1) and an error (-2) leave the loop; the result fetched below
            // tells them apart.
            if (length < 0)
                break;
            // Frees libpq's buffer even when eachRow throws. The reader's views point into it, so
            // a row is valid only during the callback.
            const std::unique_ptr<char, void (*)(void*)> line(data, libpq().PQfreemem);
            if (!reader.parse(line.get(), length))
                raise(Failure{FailureKind::UnreadableRow, Operation::Read, session.shownName(), {}, {}, {}});
            eachRow(reader);
        }
    } catch (...) {
        abandonCopyOut(conn);
        throw;
    }
    PostgresResult end(libpq().PQgetResult(conn));
    // Drained before the check, so that the connection is free for the next command whatever the
    // check finds.
    while (PGresult* extra = libpq().PQgetResult(conn))
        libpq().PQclear(extra);
    session.check(end, Operation::Read);
}

PostgresAppender::PostgresAppender(PostgresEngine& engine, const TableInfo& table, const std::vector<ColumnSpec>& columns)
    : engine_(engine), session_(engine.session()), table_(table), columns_(columns)
{
    // keyColumn_ stays -1 when the key is not among the columns, and then no row counts as
    // numbered.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (table_.keyIsColumn && columns_[i].name == table_.key)
            keyColumn_ = int(i);
    }
    transaction_.emplace(engine_);
    // Many rows take longer than one store may, as a snapshot read does.
    session_.setStatementTimeout(std::max(session_.timeouts().statement, PostgresSession::kReadTimeout), Operation::Load);
}

PostgresAppender::~PostgresAppender()
{
    // Does nothing after a successful finish, which leaves neither a COPY nor a transaction
    // behind.
    abandon();
}

void PostgresAppender::startCopy(bool numbered)
{
    QStringList names;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // add skips the same column, so names and values line up.
        if (numbered && int(i) == keyColumn_)
            continue;
        names << sqlIdentifier(columns_[i].name);
    }
    session_.exec(QStringLiteral("COPY %1 (%2) FROM STDIN").arg(sqlIdentifier(table_.name), names.join(u',')).toUtf8().constData(),
                  Operation::Load);
    // Set only once the server has accepted the COPY, so abandon never tries to end one that did
    // not start.
    copying_ = true;
    numbered_ = numbered;
}

void PostgresAppender::endCopy()
{
    if (!copying_)
        return;
    PGconn* conn = session_.handle();
    flush();
    // After the flush: should that throw, copying_ is still true and abandon ends the COPY.
    copying_ = false;
    if (libpq().PQputCopyEnd(conn, nullptr) != 1)
        session_.fail(nullptr, Operation::Load);
    PostgresResult copied(libpq().PQgetResult(conn));
    while (PGresult* r = libpq().PQgetResult(conn))
        libpq().PQclear(r);
    session_.check(copied, Operation::Load);
    // The count comes as text, such as "500", and covers this COPY alone; stored_ sums them over
    // all runs.
    const char* count = libpq().PQcmdTuples(copied.get());
    std::int64_t n = 0;
    std::from_chars(count, count + std::strlen(count), n);
    stored_ += n;
}

void PostgresAppender::add(const std::vector<Value>& values)
{
    // Rows without a key are numbered by the table, in the order they come:
    // a COPY that leaves the key out. A run of rows with keys and one without
    // each get a COPY of their own.
    const bool numbered = keyColumn_ >= 0 && values[std::size_t(keyColumn_)].null;
    // Keys 1, 2, null, null, 7 make three COPYs: two rows with keys, two numbered by the table,
    // then one with a key.
    if (copying_ && numbered != numbered_)
        endCopy();
    if (!copying_)
        startCopy(numbered);
    bool first = true;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (numbered && int(i) == keyColumn_)
            continue;
        // A flag rather than i > 0, since the skipped key may be the first column and would leave
        // a stray tab.
        if (!first)
            buffer_ += '\t';
        first = false;
        const Value& v = values[i];
        if (v.null) {
            // Written without escaping; a text that reads \N goes through appendText, which
            // doubles its backslash.
            buffer_ += "\\N";
            continue;
        }
        switch (columns_[i].type) {
            case ValueType::Integer: {
                char digits[24];
                const auto end = std::to_chars(digits, digits + sizeof digits, v.number).ptr;
                buffer_.append(digits, qsizetype(end - digits));
                break;
            }
            case ValueType::Decimal: {
                char digits[32];
                buffer_.append(digits, decimal::formatFixedTo(v.number, columns_[i].scale, digits));
                break;
            }
            case ValueType::Text:
                appendText(columns_[i], v.text);
                break;
        }
    }
    buffer_ += '\n';
    // Checked only after a whole row, so the buffer passes 65536 bytes by at most part of one row.
    if (buffer_.size() >= 1 << 16)
        flush();
}

std::int64_t PostgresAppender::finish()
{
    // The COPY must end before COMMIT can be sent, and its check must pass first. If no row was
    // added there is no COPY, and the result is 0.
    endCopy();
    transaction_->commit();
    transaction_.reset();
    return stored_;
}

void PostgresAppender::abandon() noexcept
{
    if (copying_) {
        // Giving an error text makes the server fail the COPY instead of completing it. The
        // results are drained before the transaction is let go, as the connection must be out of
        // the COPY by then.
        libpq().PQputCopyEnd(session_.handle(), "abandoned");
        while (PGresult* r = libpq().PQgetResult(session_.handle()))
            libpq().PQclear(r);
        copying_ = false;
    }
    transaction_.reset();
}

// Backslash escapes for the characters that separate values and rows.
void PostgresAppender::appendText(const ColumnSpec& column, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // Going byte by byte is sound in UTF-8: every byte of a multi-byte character is 0x80 or above,
    // so none matches these cases.
    for (const char c : utf8) {
        switch (c) {
            case '\\':
                buffer_ += "\\\\";
                break;
            case '\t':
                buffer_ += "\\t";
                break;
            case '\n':
                buffer_ += "\\n";
                break;
            case '\r':
                buffer_ += "\\r";
                break;
            case '\0':
                raise(Failure{FailureKind::Refused,
                              Operation::Load,
                              session_.shownName(),
                              Text::tr("\"%1\" holds the character U+0000, which a PostgreSQL text cannot hold").arg(column.name),
                              {},
                              {}});
            default:
                buffer_ += c;
        }
    }
}

void PostgresAppender::flush()
{
    if (buffer_.isEmpty())
        return;
    // Success means only that libpq took the data; a row the server rejects shows up in the result
    // that endCopy checks.
    if (libpq().PQputCopyData(session_.handle(), buffer_.constData(), int(buffer_.size())) != 1)
        session_.fail(nullptr, Operation::Load);
    buffer_.clear();
}
