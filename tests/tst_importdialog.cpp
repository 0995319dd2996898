// The import dialog driven with keys as a user drives it: what it guessed of
// a bank's file, its choices changed, the entries it shows as they will be
// stored, those the ledger holds already left out unless ticked, the lines
// without an amount left out, what is wrong said with the control that
// mends it, and the choices remembered for the next file of the same
// layout. The import into the window's ledger is in tst_windowimport.cpp.
#include "app/CsvImportPanel.h"
#include "app/ImportDialog.h"
#include "app/ImportPreviewModel.h"
#include "import/CsvEntryReader.h"
#include "platform/data/Field.h"
#include "support/BankFiles.h"
#include "translations/Translations.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

ledger::EntryValues entry(const char* type, const char* income, const char* outcome, const QString& name)
{
    const ledger::EntryFields fields;
    ledger::EntryValues e;
    e[ledger::kTypeName] = fields[ledger::kTypeName].parse(QString::fromUtf8(type));
    e[ledger::kIncome] = fields[ledger::kIncome].parse(QString::fromLatin1(income));
    e[ledger::kOutcome] = fields[ledger::kOutcome].parse(QString::fromLatin1(outcome));
    e[ledger::kActName] = fields[ledger::kActName].parse(name);
    return e;
}

// An entry as the file's reading with the options gives it: "TYPE|INCOME|OUTCOME|BALANCE|NAME".
QString shown(const ledger::EntryValues& e)
{
    QStringList values{e[ledger::kTypeName].text};
    for (int f : {ledger::kIncome, ledger::kOutcome, ledger::kBalance})
        values << ledger::amountText(e[std::size_t(f)]);
    values << e[ledger::kActName].text;
    return values.join(u'|');
}

// The entries a file gives read with `options`, as the import reads them.
QStringList readWith(const QByteArray& bytes, const csv::ImportOptions& options)
{
    csv::BytesSource source(bytes);
    csv::EntryReader reader(source, options);
    QStringList out;
    ledger::EntryValues e;
    while (reader.next(e))
        out << shown(e);
    return out;
}

// What a import button press handed on.
struct ImportCall {
    csv::ImportOptions options;
    std::set<std::int64_t> ticked;
};

// The dialog over a file written in a folder of its own, shown and active,
// its choices remembered in a settings file there.
class Dialog {
public:
    explicit Dialog(const QByteArray& bytes, ImportDialog::Ledger ledger = {}, const QString& settings = {})
    {
        settings_ = settings.isEmpty() ? QDir(dir_.path()).filePath(QStringLiteral("layouts.conf")) : settings;
        path_ = QDir(dir_.path()).filePath(QStringLiteral("statement.csv"));
        writeFile(path_, bytes);
        panel_ = new CsvImportPanel(path_, ImportLayouts(settings_));
        dialog_ = std::make_unique<ImportDialog>(
            QStringLiteral("statement.csv"), panel_, std::move(ledger),
            [this](ImportPanel& p, const std::set<std::int64_t>& ticked) {
                calls_.push_back({static_cast<CsvImportPanel&>(p).options(), ticked});
                return std::optional<std::int64_t>(1);
            },
            nullptr);
        dialog_->show();
        dialog_->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog_.get()))
            qWarning("the dialog did not become active");
    }

    ImportDialog& dialog() { return *dialog_; }
    CsvImportPanel& panel() { return *panel_; }
    const std::vector<ImportCall>& calls() const { return calls_; }
    QString settings() const { return settings_; }

    // A key as the user presses it: to the widget with the focus.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog_.get();
        QTest::keyClick(target, key, modifiers);
    }
    void type(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    // The preview's rows: "LINE ✓|✗|- TYPE|INCOME|OUTCOME|BALANCE|NAME NOTE".
    QStringList rows()
    {
        const ImportPreviewModel& m = *dialog_->previewModel();
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) {
            const QVariant check = m.index(r, ImportPreviewModel::Import).data(Qt::CheckStateRole);
            QString text = m.index(r, ImportPreviewModel::Line).data().toString() + u' ' +
                           (check.isNull()                                 ? QStringLiteral("-")
                            : check.value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("✓")
                                                                           : QStringLiteral("✗"));
            QStringList values;
            for (int c = ImportPreviewModel::TypeName; c <= ImportPreviewModel::ActName; ++c)
                values << m.index(r, c).data().toString();
            text += u' ' + values.join(u'|');
            const QString note = m.index(r, ImportPreviewModel::Note).data().toString();
            if (!note.isEmpty())
                text += u' ' + note;
            out << text;
        }
        return out;
    }
    QString summary() const { return dialog_->summaryLabel()->text(); }
    QString problem() const { return dialog_->problemLabel()->isVisible() ? dialog_->problemLabel()->text() : QString(); }
    bool canImport() const { return dialog_->importButton()->isEnabled(); }
    QStringList names()
    {
        QStringList out;
        QListWidget* list = panel_->nameList();
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() == Qt::Checked)
                out << list->item(i)->text();
        }
        return out;
    }

private:
    QTemporaryDir dir_;
    QString path_;
    QString settings_;
    CsvImportPanel* panel_;
    std::unique_ptr<ImportDialog> dialog_;
    std::vector<ImportCall> calls_;
};

const QByteArray kGermanApril =
    encoded(crlf(QStringLiteral("\"Kontonummer:\";\"DE12 3456 7890 1234 5678 90 / Girokonto\";\n"
                                "\"Von:\";\"01.04.2024\";\n"
                                "\"Bis:\";\"30.04.2024\";\n"
                                "\"Kontostand vom 30.04.2024:\";\"2.980,10 €\";\n"
                                "\n"
                                "\"Buchungstag\";\"Wertstellung\";\"Buchungstext\";\"Auftraggeber / Begünstigter\";\"Verwendungszweck\";"
                                "\"Kontonummer\";\"BLZ\";\"Betrag (EUR)\";\"Gläubiger-ID\";\"Mandatsreferenz\";\"Kundenreferenz\";\n"
                                "\"02.04.2024\";\"02.04.2024\";\"Lastschrift\";\"Bäckerei Krause\";\"Brötchen\";"
                                "\"DE89370400440532013000\";\"COBADEFFXXX\";\"-4,10\";\"\";\"\";\"\";\n")),
            "WINDOWS-1252");

}  // namespace

class TestImportDialog : public QObject {
    Q_OBJECT
private slots:
    // English with its plural forms ("1 entry"), as the program speaks it.
    void initTestCase() { translations::install(); }

    // What the dialog guessed of each file, shown in its controls, and the
    // entries read with it exactly those the import reads with the options
    // it makes.
    void showsWhatItGuessed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<int>("skip");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("amount");  // the signed column, or "INCOME / OUTCOME"
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("first");  // the first row of the preview
        QTest::addColumn<int>("entries");

        QTest::newRow("German bank") << germanBank() << "windows-1252"
                                     << "semicolon ;" << 5 << "comma: 1.234,50"
                                     << "Betrag (EUR)" << QStringList{"Buchungstag", "Auftraggeber / Begünstigter", "Verwendungszweck"}
                                     << "7 ✓ Outcome||54.23||28.03.2024 REWE Markt GmbH REWE SAGT DANKE 1234567" << 3;
        QTest::newRow("American bank") << americanBank() << "UTF-8"
                                       << "comma ," << 0 << "point: 1,234.50"
                                       << "Amount" << QStringList{"Posting Date", "Description"}
                                       << "2 ✓ Outcome||23.99|3476.01|03/28/2024 AMAZON MKTPLACE PMTS AMZN.COM/BILL WA" << 4;
        QTest::newRow("Chinese bank") << chineseBank() << "GB18030"
                                      << "comma ," << 2 << "point: 1,234.50"
                                      << "收入 / 支出" << QStringList{"交易日期", "交易备注"}
                                      << "4 ✓ Outcome||35.50|8964.50|20240301 午餐 麦当劳" << 3;
    }
    void showsWhatItGuessed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(QString, delimiter);
        QFETCH(int, skip);
        QFETCH(QString, decimal);
        QFETCH(QString, amount);
        QFETCH(QStringList, names);
        QFETCH(QString, first);
        QFETCH(int, entries);
        Dialog d(bytes);
        CsvImportPanel& p = d.panel();
        QCOMPARE(p.encodingList()->currentText(), encoding);
        QCOMPARE(p.delimiterList()->currentText(), delimiter);
        QCOMPARE(p.skipBox()->value(), skip);
        QCOMPARE(p.decimalList()->currentText(), decimal);
        if (amount.contains(QLatin1String(" / "))) {
            QCOMPARE(p.amountKindList()->currentText(), QStringLiteral("income and outcome apart"));
            QCOMPARE(p.incomeList()->currentText() + QStringLiteral(" / ") + p.outcomeList()->currentText(), amount);
            QVERIFY(!p.amountList()->isEnabled());
        } else {
            QCOMPARE(p.amountKindList()->currentText(), QStringLiteral("one signed column"));
            QCOMPARE(p.amountList()->currentText(), amount);
            QVERIFY(!p.incomeList()->isEnabled());
        }
        QCOMPARE(d.names(), names);
        QCOMPARE(d.rows().value(0), first);
        QCOMPARE(d.dialog().previewModel()->entriesToImport(), std::size_t(entries));
        QCOMPARE(d.summary(), QStringLiteral("%1 entries will be imported.").arg(entries));
        QVERIFY(d.problem().isEmpty());
        QVERIFY(d.canImport());

        // Enter imports, with options that read the file as the dialog showed it.
        d.key(Qt::Key_Return);
        QCOMPARE(d.calls().size(), std::size_t(1));
        QVERIFY(!d.dialog().isVisible());
        const QStringList read = readWith(bytes, d.calls().front().options);
        QCOMPARE(read.size(), entries);
        QCOMPARE(u' ' + read.front(), first.mid(first.indexOf(u' ', 2)));
    }

    // A choice changed with the keys reads the file again: read with a
    // point, the German amounts are refused, the message names the control
    // that reads them, and nothing can be imported until it is changed back.
    void aChangedChoiceReadsTheFileAgain()
    {
        Dialog d(germanBank());
        d.key(Qt::Key_S, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), d.panel().decimalList());
        d.key(Qt::Key_Up);
        QCOMPARE(d.panel().decimalList()->currentText(), QStringLiteral("point: 1,234.50"));
        QCOMPARE(d.problem(),
                 QStringLiteral("Line 7: Betrag (EUR): \"-54,23\" is not a number.\nChoose comma under \"Decimal separator\"."));
        QVERIFY(!d.canImport());
        QCOMPARE(d.rows().value(0).left(4), QStringLiteral("7 - "));
        d.key(Qt::Key_Return);
        QVERIFY(d.calls().empty());
        QVERIFY(d.dialog().isVisible());
        d.key(Qt::Key_Down);
        QVERIFY(d.problem().isEmpty());
        QVERIFY(d.canImport());

        // The encoding read as UTF-8: the message names the one that reads it.
        d.key(Qt::Key_E, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), d.panel().encodingList());
        d.key(Qt::Key_Home);
        QCOMPARE(d.panel().encodingList()->currentText(), QStringLiteral("UTF-8"));
        QVERIFY2(d.problem().endsWith(QLatin1String("Choose its encoding under \"Encoding\": windows-1252 reads this file.")),
                 qPrintable(d.problem()));
        QVERIFY(!d.canImport());
    }

    // The lines above the header typed in: the rest is guessed again to fit
    // them, and where nothing gives an amount the dialog says which control
    // chooses one.
    void theLinesAboveTheHeaderTypedIn()
    {
        Dialog d(germanBank());
        d.key(Qt::Key_L, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), d.panel().skipBox());
        d.key(Qt::Key_A, Qt::ControlModifier);
        d.type(QStringLiteral("0"));
        QCOMPARE(d.panel().skipBox()->value(), 0);
        QCOMPARE(d.panel().delimiterList()->currentText(), QStringLiteral("semicolon ;"));
        QVERIFY2(d.problem().contains(QLatin1String("Choose the column of the amount under \"Amount\".")), qPrintable(d.problem()));
        QVERIFY(!d.canImport());
        d.key(Qt::Key_Up, Qt::NoModifier);
        d.key(Qt::Key_Up, Qt::NoModifier);
        d.key(Qt::Key_Up, Qt::NoModifier);
        d.key(Qt::Key_Up, Qt::NoModifier);
        d.key(Qt::Key_Up, Qt::NoModifier);
        QCOMPARE(d.panel().skipBox()->value(), 5);
        QCOMPARE(d.panel().amountList()->currentText(), QStringLiteral("Betrag (EUR)"));
        QVERIFY(d.canImport());
    }

    // Income and outcome apart, chosen with the keys, for a file whose
    // columns the guess took for one signed amount.
    void theAmountsColumnsChosen()
    {
        Dialog d(
            QByteArray("Date,Memo,Paid in,Paid out\n"
                       "03/01,Salary,1200.00,\n"
                       "03/02,Rent,,800.00\n"));
        CsvImportPanel& p = d.panel();
        d.key(Qt::Key_A, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), p.amountKindList());
        if (p.amountKindList()->currentIndex() == 0)
            d.key(Qt::Key_Down);
        QCOMPARE(p.amountKindList()->currentText(), QStringLiteral("income and outcome apart"));
        d.key(Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), p.incomeList());
        d.key(Qt::Key_End);
        d.key(Qt::Key_Up);
        QCOMPARE(p.incomeList()->currentText(), QStringLiteral("Paid in"));
        d.key(Qt::Key_O, Qt::AltModifier);
        d.key(Qt::Key_End);
        QCOMPARE(p.outcomeList()->currentText(), QStringLiteral("Paid out"));
        QCOMPARE(d.rows(), (QStringList{"2 ✓ Income|1200.00|||03/01 Salary", "3 ✓ Outcome||800.00||03/02 Rent"}));
        // The name without its date: unticked in the list with Space.
        d.key(Qt::Key_N, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), p.nameList());
        QCOMPARE(p.nameList()->currentItem()->text(), QStringLiteral("Date"));
        d.key(Qt::Key_Space);
        QCOMPARE(d.names(), QStringList{"Memo"});
        QCOMPARE(d.rows(), (QStringList{"2 ✓ Income|1200.00|||Salary", "3 ✓ Outcome||800.00||Rent"}));
    }

    // Entries like those in the ledger are shown, left out unless ticked
    // (Space in the preview), counted as the import counts them; with the
    // ledger's balance the preview gives each entry the balance the ledger
    // will give it, those left out none.
    void duplicatesAreLeftOutUnlessTicked()
    {
        ImportDialog::Ledger ledger;
        ledger.known.add(entry("Outcome", "", "1000", QStringLiteral("03/25/2024 ZELLE PAYMENT TO JOHN SMITH JPM99ABCDEF")));
        ledger.balance = 10000;  // 100.00
        Dialog d(americanBank(), std::move(ledger));
        // The name is too long for the ledger: the guess cuts it.
        QVERIFY(d.panel().truncateBox()->isChecked());
        QCOMPARE(
            d.rows(),
            (QStringList{
                "2 ✓ Outcome||23.99|76.01|03/28/2024 AMAZON MKTPLACE PMTS AMZN.COM/BILL WA",
                "3 ✓ Income|2500.00||2576.01|03/27/2024 PAYROLL ACME CORP PPD ID: 1234567890",
                "4 ✗ Outcome||1000.00||03/25/2024 ZELLE PAYMENT TO JOHN SMITH JPM99ABCDEF In the ledger already; left out unless ticked",
                "5 ✓ Outcome||85.10|2490.91|03/20/2024 CHECK 1042",
            }));
        QCOMPARE(d.summary(), QStringLiteral("3 entries will be imported. 1 in the ledger already is left out unless ticked."));

        d.key(Qt::Key_R, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), d.dialog().previewTable());
        d.key(Qt::Key_Down);
        d.key(Qt::Key_Down);
        d.key(Qt::Key_Space);
        QCOMPARE(d.rows().value(2).left(4), QStringLiteral("4 ✓ "));
        QCOMPARE(d.rows().value(3), QStringLiteral("5 ✓ Outcome||85.10|1490.91|03/20/2024 CHECK 1042"));
        QCOMPARE(d.summary(), QStringLiteral("4 entries will be imported."));
        // An entry that is not a duplicate cannot be unticked.
        d.key(Qt::Key_Down);
        d.key(Qt::Key_Space);
        QCOMPARE(d.rows().value(3).left(4), QStringLiteral("5 ✓ "));

        d.key(Qt::Key_Return);
        QCOMPARE(d.calls().size(), std::size_t(1));
        QCOMPARE(d.calls().front().ticked, (std::set<std::int64_t>{4}));
    }

    // Lines that give no amount are listed and left out, not refused.
    void linesWithoutAnAmountAreListedAndLeftOut()
    {
        Dialog d(americanBankWithBalances());
        QCOMPARE(d.rows(), (QStringList{
                               "2 - |||| No amount; left out",
                               "3 ✓ Outcome||4.75|995.25|03/02/2024 STARBUCKS STORE 1234",
                               "4 ✓ Income|20.00||1015.25|03/03/2024 ZELLE FROM JANE",
                               "5 - |||| No amount; left out",
                           }));
        QCOMPARE(d.summary(), QStringLiteral("2 entries will be imported. 2 lines without an amount are left out."));
        QVERIFY(d.canImport());
    }

    // The ledger's own export is read as it is: no columns to choose.
    void theLedgersOwnExportHasNoColumnsToChoose()
    {
        Dialog d(QByteArray("ID,TypeName,Income,Outcome,Balance,ActName\r\n3,Income,10.00,,10.00,Lunch\r\n"));
        QVERIFY(!d.panel().amountKindList()->isEnabled());
        QVERIFY(!d.panel().nameList()->isEnabled());
        QCOMPARE(d.rows(), QStringList{"2 ✓ Income|10.00||10.00|Lunch"});
        QCOMPARE(d.panel().options().reading(), csv::Reading::AsExported);
    }

    // The choices made for a file are remembered for its header: next
    // month's file from the same bank reads as this one did, and needs only
    // Enter; a file of another layout is guessed as ever.
    void choicesAreRememberedByTheHeader()
    {
        QTemporaryDir settingsDir;
        const QString settings = QDir(settingsDir.path()).filePath(QStringLiteral("cash-ledger/import-layouts.conf"));
        {
            Dialog march(germanBank(), {}, settings);
            QVERIFY(!march.panel().remembered());
            march.key(Qt::Key_N, Qt::AltModifier);
            march.key(Qt::Key_Space);  // Buchungstag out of the name
            march.key(Qt::Key_U, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), march.panel().truncateBox());
            march.key(Qt::Key_Space);  // no longer needed: the names without it fit
            QVERIFY(!march.panel().truncateBox()->isChecked());
            QVERIFY(march.canImport());
            march.key(Qt::Key_Return);
            QCOMPARE(march.calls().size(), std::size_t(1));
        }
        QVERIFY(QFile::exists(settings));
        Dialog april(kGermanApril, {}, settings);
        QVERIFY(april.panel().remembered());
        QCOMPARE(april.names(), (QStringList{"Auftraggeber / Begünstigter", "Verwendungszweck"}));
        QVERIFY(!april.panel().truncateBox()->isChecked());
        QCOMPARE(april.rows(), QStringList{"7 ✓ Outcome||4.10||Bäckerei Krause Brötchen"});
        april.key(Qt::Key_Return);
        QCOMPARE(april.calls().size(), std::size_t(1));

        Dialog other(americanBank(), {}, settings);
        QVERIFY(!other.panel().remembered());
        QCOMPARE(other.names(), (QStringList{"Posting Date", "Description"}));
    }
};

QTEST_MAIN(TestImportDialog)
#include "tst_importdialog.moc"
