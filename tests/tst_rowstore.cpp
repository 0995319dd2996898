// The row store against the plainest model of what it holds: a list of rows
// of optional values. Random edits in the mixes a data set makes (reading in
// chunks, inserting, deleting, retyping a cell) must leave both alike,
// whichever way each column holds its texts at the time.
#include "platform/data/RowStore.h"

#include <QRandomGenerator>
#include <QTest>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using Cell = std::optional<std::variant<std::int64_t, std::string>>;
using Row = std::vector<Cell>;

const std::vector<RowStore::Type> kTypes = {RowStore::Type::Number, RowStore::Type::Text, RowStore::Type::Text};

// A store and the model of it, changed alike.
struct Pair {
    RowStore store{kTypes};
    std::vector<Row> model;

    void appendRow()
    {
        store.appendRow();
        model.emplace_back(kTypes.size());
    }
    void insertRow(int at)
    {
        store.insertRow(at);
        model.insert(model.begin() + at, Row(kTypes.size()));
    }
    void removeRow(int at)
    {
        store.removeRow(at);
        model.erase(model.begin() + at);
    }
    void set(int column, int row, const Cell& value)
    {
        if (!value)
            store.setNull(column, row);
        else if (const auto* n = std::get_if<std::int64_t>(&*value))
            store.setNumber(column, row, *n);
        else
            store.setText(column, row, std::get<std::string>(*value));
        model[std::size_t(row)][std::size_t(column)] = value;
    }
    void append(const Pair& other)
    {
        store.append(other.store);
        model.insert(model.end(), other.model.begin(), other.model.end());
    }
};

bool sameAsModel(const Pair& p)
{
    if (p.store.rowCount() != int(p.model.size()))
        return false;
    for (int r = 0; r < p.store.rowCount(); ++r) {
        for (int c = 0; c < p.store.columnCount(); ++c) {
            const Cell& want = p.model[std::size_t(r)][std::size_t(c)];
            if (p.store.isNull(c, r) != !want.has_value()) {
                qWarning("row %d column %d: null differs", r, c);
                return false;
            }
            if (!want)
                continue;
            const bool same = p.store.type(c) == RowStore::Type::Number ? p.store.number(c, r) == std::get<std::int64_t>(*want)
                                                                        : p.store.text(c, r) == std::get<std::string>(*want);
            if (!same) {
                qWarning("row %d column %d differs", r, c);
                return false;
            }
        }
    }
    return true;
}

// `distinct` different texts to pick from; some of them long, one empty.
std::string textNumber(int i)
{
    if (i == 0)
        return {};
    std::string t = "text " + std::to_string(i);
    if (i % 7 == 0)
        t += std::string(200, char('a' + i % 26));
    return t;
}

Cell randomValue(QRandomGenerator& random, RowStore::Type type, int distinct)
{
    if (random.bounded(10) == 0)
        return std::nullopt;
    if (type == RowStore::Type::Number) {
        // Mostly amounts that fit 32 bits, now and then one that does not.
        const std::int64_t v = random.bounded(50) == 0 ? std::int64_t(random.generate64() >> 2) : random.bounded(-100000, 100000);
        return v;
    }
    return textNumber(random.bounded(distinct));
}

// Fills `p` with `rows` rows, each cell set.
void fill(Pair& p, QRandomGenerator& random, int rows, int distinct)
{
    for (int r = 0; r < rows; ++r) {
        p.appendRow();
        for (int c = 0; c < int(kTypes.size()); ++c)
            p.set(c, p.store.rowCount() - 1, randomValue(random, kTypes[std::size_t(c)], distinct));
    }
}

}  // namespace

class TestRowStore : public QObject {
    Q_OBJECT
private slots:
    // Rows read in chunks, then edited as a user would; the texts of a chunk
    // and of the rows held may each need codes or not.
    void editsKeepEveryValue_data()
    {
        QTest::addColumn<int>("heldTexts");
        QTest::addColumn<int>("chunkTexts");
        QTest::addColumn<int>("editTexts");
        QTest::newRow("few texts throughout") << 12 << 12 << 12;
        QTest::newRow("chunks' texts together too many for codes") << 200 << 200 << 200;
        QTest::newRow("many texts throughout") << 5000 << 5000 << 5000;
        QTest::newRow("coded rows, then chunks of many texts") << 10 << 5000 << 10;
        QTest::newRow("many texts, then coded chunks") << 5000 << 10 << 10;
        QTest::newRow("few texts read, many typed") << 10 << 10 << 5000;
    }
    void editsKeepEveryValue()
    {
        QFETCH(int, heldTexts);
        QFETCH(int, chunkTexts);
        QFETCH(int, editTexts);
        QRandomGenerator random(uint(heldTexts * 31 + chunkTexts * 7 + editTexts));
        Pair held;
        fill(held, random, 700, heldTexts);
        for (int chunk = 0; chunk < 4; ++chunk) {
            Pair next;
            next.store.reserve(500);
            fill(next, random, 500, chunkTexts);
            held.append(next);
        }
        QVERIFY(sameAsModel(held));
        for (int step = 0; step < 3000; ++step) {
            const int rows = held.store.rowCount();
            switch (random.bounded(8)) {
                case 0:
                    held.insertRow(random.bounded(rows + 1));
                    break;
                case 1:
                    if (rows > 0)
                        held.removeRow(random.bounded(rows));
                    break;
                case 2:
                    held.appendRow();
                    break;
                default:
                    if (rows > 0) {
                        const int c = random.bounded(int(kTypes.size()));
                        held.set(c, random.bounded(rows), randomValue(random, kTypes[std::size_t(c)], editTexts));
                    }
            }
        }
        QVERIFY(sameAsModel(held));
        held.store.fitToRows();
        QVERIFY(sameAsModel(held));
    }

    // A column of few different texts holds about a byte a row however
    // often its cells are retyped; past 255 texts it holds each row's offset.
    void fewTextsTakeOneByteARow()
    {
        RowStore store({RowStore::Type::Text});
        const int rows = 100000;
        for (int r = 0; r < rows; ++r) {
            store.appendRow();
            store.setText(0, r, r % 3 ? "Outcome" : "Income");
        }
        const std::size_t held = store.bytesHeld();
        QVERIFY2(held < 2 * rows, qPrintable(QString::number(held)));
        for (int r = 0; r < rows; ++r)
            store.setText(0, r, r % 2 ? "Salary" : "Rent");
        QVERIFY2(store.bytesHeld() < held + 100, qPrintable(QString::number(store.bytesHeld())));  // the two new texts
        QVERIFY(store.isCoded(0));

        for (int r = 0; r < 251; ++r)
            store.setText(0, r, textNumber(r + 1));
        QVERIFY(store.isCoded(0));  // these and the four above: every code taken
        store.setText(0, 300, "one more");
        QVERIFY(!store.isCoded(0));
        QCOMPARE(store.text(0, 0), std::string_view(textNumber(1)));
        QCOMPARE(store.text(0, 251), std::string_view("Salary"));
        QCOMPARE(store.text(0, 300), std::string_view("one more"));
        QCOMPARE(store.text(0, 302), std::string_view("Rent"));
    }

    // Emptied for the next chunk, a store codes its texts again.
    void clearedStoreStartsCodingAgain()
    {
        Pair p;
        QRandomGenerator random(7);
        fill(p, random, 1000, 1000);
        QVERIFY(!p.store.isCoded(1));
        p.store.clearRows();
        p.model.clear();
        fill(p, random, 1000, 5);
        QVERIFY(p.store.isCoded(1));
        QVERIFY(sameAsModel(p));
    }

    // A text that is stored in the very column it is written to.
    void textFromItsOwnColumn()
    {
        Pair p;
        p.appendRow();
        p.appendRow();
        p.set(1, 0, std::string("Groceries"));
        const std::string_view own = p.store.text(1, 0);
        p.store.setText(1, 1, own);
        p.model[1][1] = std::string("Groceries");
        QVERIFY(sameAsModel(p));
    }
};

QTEST_GUILESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"
