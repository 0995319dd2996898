/*
 * Checks two stages of the field layer: how column types declared in SQLite or reported by
 * PostgreSQL become field kinds, and how text and decimal fields parse typed text or refuse it.
 * Kinds are compared by their names, so a failed row reads as words and not as numbers. The field
 * tests build a field on its own, parse text into a Value and look at the value or at the message
 * of the thrown error, which starts with the field's name.
 */
#include "ledger/LedgerStore.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/postgres/PostgresTypes.h"
#include "platform/data/sqlite/SqliteTypes.h"
#include "support/ErrorMessage.h"

#include <QTest>

class TestFields : public QObject {
    Q_OBJECT
private slots:
    void sqliteKinds_data()
    {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<bool>("autoIncrement");
        QTest::addColumn<QString>("kind");
        QTest::newRow("integer") << "INTEGER" << false << "Integer";
        // The same declaration becomes AutoInc once the flag is set; COUNTER below needs no flag.
        QTest::newRow("integer autoincrement") << "INTEGER" << true << "AutoInc";
        QTest::newRow("int") << "int" << false << "Integer";
        QTest::newRow("smallint") << "SMALLINT" << false << "SmallInt";
        QTest::newRow("tinyint") << "TINYINT" << false << "Word";
        QTest::newRow("bigint") << "BIGINT" << false << "LargeInt";
        QTest::newRow("counter") << "COUNTER" << false << "AutoInc";
        // Not LargeInt in spite of its name: it gets the plain Integer that an unlisted type
        // containing INT gets further down.
        QTest::newRow("unsigned big int") << "UNSIGNED BIG INT" << false << "Integer";
        QTest::newRow("text") << "TEXT" << false << "WideString";
        QTest::newRow("nvarchar sized") << "NVARCHAR(50)" << false << "WideString";
        QTest::newRow("varchar sized") << "varchar(255)" << false << "String";
        QTest::newRow("character sized") << "CHARACTER(20)" << false << "String";
        // Two blanks between the words must not stop the name from being recognised, and the size
        // in brackets has no effect on the kind.
        QTest::newRow("varying character") << "VARYING  CHARACTER(20)" << false << "String";
        QTest::newRow("clob") << "CLOB" << false << "Memo";
        QTest::newRow("memo") << "MEMO" << false << "WideMemo";
        QTest::newRow("real") << "REAL" << false << "Float";
        QTest::newRow("double precision") << "DOUBLE PRECISION" << false << "Float";
        QTest::newRow("float") << "FLOAT" << false << "Float";
        QTest::newRow("money") << "MONEY" << false << "Currency";
        QTest::newRow("currency") << "CURRENCY" << false << "Currency";
        QTest::newRow("decimal") << "DECIMAL(10,2)" << false << "BCD";
        QTest::newRow("numeric") << "NUMERIC" << false << "BCD";
        QTest::newRow("boolean") << "BOOLEAN" << false << "Boolean";
        QTest::newRow("date") << "DATE" << false << "Date";
        QTest::newRow("datetime") << "DATETIME" << false << "DateTime";
        QTest::newRow("blob") << "BLOB" << false << "Blob";
        // SQLite lets a column go without a type and gives it blob affinity, which the kind
        // follows.
        QTest::newRow("no type") << "" << false << "Blob";
        // Unlisted names fall back to SQLite's affinity rule, which looks for parts of the name:
        // INT here, CHAR in SHORTCHARS, FLOA in FLOATING.
        QTest::newRow("affinity int") << "MYINTEGERTYPE" << false << "Integer";
        QTest::newRow("affinity text") << "SHORTCHARS" << false << "WideString";
        QTest::newRow("affinity real") << "FLOATING" << false << "Float";
        // SQLite would give this one numeric affinity, but the mapping admits that it does not
        // know the type.
        QTest::newRow("unknown") << "GEOMETRY" << false << "Unknown";
    }
    void sqliteKinds()
    {
        QFETCH(QString, declared);
        QFETCH(bool, autoIncrement);
        QFETCH(QString, kind);
        QCOMPARE(columnKindName(sqliteColumnKind(declared, autoIncrement)), kind);
    }

    void postgresKinds_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<bool>("generated");
        QTest::addColumn<QString>("kind");
        QTest::newRow("smallint") << "int2" << false << "SmallInt";
        QTest::newRow("integer") << "int4" << false << "Integer";
        // Only int4 turns into AutoInc when generated; the int8 and int2 rows keep their size as
        // kind.
        QTest::newRow("serial") << "int4" << true << "AutoInc";
        QTest::newRow("bigint") << "int8" << false << "LargeInt";
        QTest::newRow("bigserial") << "int8" << true << "LargeInt";
        QTest::newRow("generated smallint") << "int2" << true << "SmallInt";
        QTest::newRow("numeric") << "numeric" << false << "BCD";
        QTest::newRow("money") << "money" << false << "Currency";
        QTest::newRow("real") << "float4" << false << "Float";
        QTest::newRow("double precision") << "float8" << false << "Float";
        QTest::newRow("varchar") << "varchar" << false << "WideString";
        QTest::newRow("text") << "text" << false << "WideString";
        QTest::newRow("char(n)") << "bpchar" << false << "WideString";
        // PostgreSQL's one-byte "char" is a type apart from char(n), whose catalog name is bpchar.
        QTest::newRow("catalog char") << "char" << false << "String";
        QTest::newRow("upper case") << "VARCHAR" << false << "WideString";
        QTest::newRow("boolean") << "bool" << false << "Boolean";
        QTest::newRow("jsonb") << "jsonb" << false << "WideMemo";
        QTest::newRow("date") << "date" << false << "Date";
        QTest::newRow("time with zone") << "timetz" << false << "Time";
        QTest::newRow("timestamp") << "timestamp" << false << "DateTime";
        QTest::newRow("timestamp with zone") << "timestamptz" << false << "DateTime";
        QTest::newRow("bytea") << "bytea" << false << "Blob";
        QTest::newRow("array") << "_int4" << false << "Unknown";
        QTest::newRow("uuid") << "uuid" << false << "Unknown";
        // The mapping takes catalog names such as int4; an SQL spelling must not match by
        // accident.
        QTest::newRow("sql name, not catalog name") << "integer" << false << "Unknown";
    }
    void postgresKinds()
    {
        QFETCH(QString, typeName);
        QFETCH(bool, generated);
        QFETCH(QString, kind);
        QCOMPARE(columnKindName(postgresColumnKind(typeName, generated)), kind);
    }

    void textLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("50 letters") << QString(50, u'x') << true;
        QTest::newRow("51 letters") << QString(51, u'x') << false;
        QTest::newRow("50 Chinese") << QString(50, QChar(0x4E2D)) << true;
        // The limit counts UTF-16 units, not characters: an emoji takes two, so 25 fill the 50
        // exactly and 26 need 52.
        QTest::newRow("25 emoji (50 units)") << QString("😀").repeated(25) << true;
        QTest::newRow("26 emoji (52 units)") << QString("😀").repeated(26) << false;
        // One unit is short enough, but half a surrogate pair has no valid UTF-8 form, so it is
        // refused for its content.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << false;
    }
    void textLimit()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        TextField field(nullptr, ledger::kTextSize);
        field.setFieldName(QStringLiteral("ActName"));
        try {
            const Value v = field.parse(text);
            // Reached only if parse did not throw, so a text that should be refused fails here.
            QVERIFY(accepted);
            QCOMPARE(v.text, text);
            // Empty text becomes null, while its text still compares equal to the empty string.
            QCOMPARE(v.null, text.isEmpty());
        } catch (const DataError& e) {
            QVERIFY2(!accepted, qPrintable(e.message()));
            QVERIFY(e.message().startsWith(QLatin1String("ActName: ")));
        }
    }

    void amountMessages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << "ten"
                                      << "Income: \"ten\" is not a number.";
        // Nine digits against the eight left when the scale is taken from the precision.
        QTest::newRow("too many digits") << "123456789"
                                         << "Income: 123456789 is too large; at most 8 digits fit before the point.";
        QTest::newRow("too many decimals") << "1.005"
                                           << "Income: 1.005 has more than 2 decimal places.";
    }
    void amountMessages()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        DecimalField field(nullptr, ledger::kAmountPrecision, ledger::kAmountScale);
        field.setFieldName(QStringLiteral("Income"));
        QCOMPARE(errorMessage([&] { field.parse(text); }), message);
    }

    void amountsShowAsPlainDecimals()
    {
        DecimalField field(nullptr, 10, 2);
        QCOMPARE(field.text(field.parse(QStringLiteral("12.50"))), QStringLiteral("12.5"));
        QCOMPARE(field.text(field.parse(QStringLiteral("7"))), QStringLiteral("7"));
        // Blanks alone mean no amount: the result is null and not an error.
        QVERIFY(field.parse(QStringLiteral("  ")).null);
    }
};

QTEST_APPLESS_MAIN(TestFields)
#include "tst_fields.moc"
