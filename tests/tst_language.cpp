// The program in the user's language: the window, Project1's help and the
// companion tool, each run in a locale of its own (Simplified Chinese, C,
// and German, whose decimal comma the amounts still refuse).
//
// The locale is fixed when a process starts, so the window's checks run in a
// child process of this program, started with LANG or LC_ALL set; the child
// installs the translations as Project1 does and reports failures through its
// exit status and output.
#include "app/NewLedgerNotice.h"
#include "app/Unit1.h"
#include "platform/data/DataSet.h"
#include "platform/data/sqlite/SqliteEngine.h"
#include "platform/datagrid/DataGrid.h"
#include "platform/datagrid/SearchDialog.h"
#include "support/LedgerWindow.h"
#include "translations/Translations.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// How the child knows which language to expect: "zh", "en", or "de" (Qt
// has a German translation, the program none).
constexpr char kChildVariable[] = "LEDGER_LANGUAGE_CHILD";

bool chinese()
{
    return qgetenv(kChildVariable) == "zh";
}

// One of our texts in the language the child expects.
QString expected(const char* english, const char* simplifiedChinese)
{
    return QString::fromUtf8(chinese() ? simplifiedChinese : english);
}

// One of Qt's own texts in the language the child expects.
QString qtText(const char* english, const char* simplifiedChinese, const char* german)
{
    const QByteArray language = qgetenv(kChildVariable);
    return QString::fromUtf8(language == "zh" ? simplifiedChinese : language == "de" ? german : english);
}

// A message box as the user saw it.
struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;
};

// Answers every real message box: records it, then presses the button that
// `answer` names for it (the default button when it names none).
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::function<QMessageBox::StandardButton(const SeenBox&)> answer = {}) : answer_(std::move(answer))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            SeenBox seen{box->windowTitle(), box->text(), {}};
            for (QAbstractButton* b : box->buttons())
                seen.buttons << b->text();
            seen.buttons.sort();
            boxes.push_back(seen);
            QAbstractButton* press = box->defaultButton();
            if (answer_) {
                if (const QMessageBox::StandardButton which = answer_(seen); which != QMessageBox::NoButton)
                    press = box->button(which);
            }
            QTest::mouseClick(press, Qt::LeftButton);
        });
        timer_.start();
    }
    std::vector<SeenBox> boxes;

private:
    std::function<QMessageBox::StandardButton(const SeenBox&)> answer_;
    QTimer timer_;
};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Qt's own texts of the standard buttons, from Qt's translation.
QString ok()
{
    return qtText("OK", "确定", "OK");
}
QStringList okCancel()
{
    return sorted({ok(), qtText("Cancel", "取消", "Abbrechen")});
}
QStringList yesNo()
{
    return sorted({qtText("&Yes", "是(&Y)", "&Ja"), qtText("&No", "否(&N)", "&Nein")});
}

}  // namespace

// Runs in the child, in the locale it was started in.
class WindowInLocale : public QObject {
    Q_OBJECT
private slots:
    // The window's own texts, in the user's language.
    void missingLedgerIsExplained()
    {
        LedgerWindow w({}, /*createFile=*/false);
        const QStringList errors = w.boxes().errors();
        QCOMPARE(errors.size(), 2);
        QVERIFY2(errors[0].startsWith(expected("Cannot open the database", "无法打开数据库")), qPrintable(errors[0]));
        QVERIFY2(errors[0].contains(expected("there is no such file", "没有这个文件")), qPrintable(errors[0]));
        QVERIFY2(errors[0].contains(expected("To start a ledger here, make one with the companion tool: \"ledgerdb create\"",
                                             "要在这里开始记账，请用配套工具创建账本：\"ledgerdb create\"")),
                 qPrintable(errors[0]));
        // The component's name leads the second box in every language.
        QVERIFY2(errors[1].startsWith(expected("ADOTable1: Cannot open the database", "ADOTable1: 无法打开数据库")), qPrintable(errors[1]));
        QCOMPARE(w.grid().accessibleName(), expected("Ledger entries", "账本条目"));
    }

    void newLedgerNoticeSaysWhere()
    {
        LedgerWindow w;
        showNewLedgerNotice(&w.form());
        QCOMPARE(w.boxes().texts().size(), 1);
        QVERIFY2(w.boxes().texts()[0].startsWith(expected("A new, empty ledger was made: ", "已新建一个空账本：")),
                 qPrintable(w.boxes().texts()[0]));
    }

    // Closing with a row that cannot be stored: the failure, then the
    // question with Qt's own Yes and No.
    void closingWithAnUnstoredRowAsks()
    {
        LedgerWindow w(sampleEntries(), true, /*realBoxes=*/true);
        BoxAnswerer answerer([](const SeenBox& box) { return box.buttons.size() == 2 ? QMessageBox::Yes : QMessageBox::NoButton; });
        w.click(0, 5);
        QTRY_COMPARE(answerer.boxes.size(), std::size_t(1));  // the column notice
        answerer.boxes.clear();
        w.type(QStringLiteral("changed"));
        w.file().refuseUpdates(true);
        w.form().close();
        QTRY_COMPARE(answerer.boxes.size(), std::size_t(2));
        QVERIFY2(answerer.boxes[0].text.startsWith(expected("The database refused the row", "数据库拒绝了这一行")),
                 qPrintable(answerer.boxes[0].text));
        QCOMPARE(answerer.boxes[0].buttons, QStringList{ok()});
        QCOMPARE(answerer.boxes[1].text, expected("The changes to the current row could not be stored.\n\n"
                                                  "Close anyway and discard them?",
                                                  "当前行的更改无法保存。\n\n仍然关闭并放弃这些更改吗？"));
        QCOMPARE(answerer.boxes[1].buttons, yesNo());
        QVERIFY(!w.form().isVisible());
    }

    // The texts the program shows exactly, whatever the language; Qt's
    // buttons beside them speak the user's.
    void exactTextsStayAsTheyAre()
    {
        LedgerWindow w(sampleEntries(), true, /*realBoxes=*/true);
        QCOMPARE(w.form().windowTitle(), QStringLiteral("Form1"));
        QStringList titles;
        for (int c = 0; c < w.grid().model()->columnCount(); ++c)
            titles << w.grid().model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"ID", "TypeName", "Income", "Outcome", "Balance", "ActName"}));

        BoxAnswerer answerer(
            [](const SeenBox& box) { return box.title == QLatin1String("Confirm") ? QMessageBox::Cancel : QMessageBox::NoButton; });
        w.click(0, 1);  // the column notice
        QTRY_COMPARE(answerer.boxes.size(), std::size_t(1));
        QCOMPARE(answerer.boxes[0].text, QStringLiteral("SelectedIndex = 1"));
        QCOMPARE(answerer.boxes[0].title, QString());
        QCOMPARE(answerer.boxes[0].buttons, QStringList{ok()});
        w.key(Qt::Key_Delete, Qt::ControlModifier);
        QTRY_COMPARE(answerer.boxes.size(), std::size_t(2));
        QCOMPARE(answerer.boxes[1].title, QStringLiteral("Confirm"));
        QCOMPARE(answerer.boxes[1].text, QStringLiteral("Delete record?"));
        QCOMPARE(answerer.boxes[1].buttons, okCancel());
        QCOMPARE(w.form().ADOTable1->rowCount(), int(sampleEntries().size()));
    }

    void searchDialogStaysChinese()
    {
        LedgerWindow w;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<SearchDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(dialog->windowTitle(), QStringLiteral("查找文本"));
            QStringList labels;
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                labels << label->text();
            QVERIFY2(labels.contains(QStringLiteral("查找内容(&N)：")), qPrintable(labels.join(u'|')));
            QStringList buttons;
            for (const QPushButton* button : dialog->findChildren<QPushButton*>())
                buttons << button->text();
            QCOMPARE(sorted(buttons), sorted({QStringLiteral("继续查找(&F)"), QStringLiteral("关闭")}));
            w.boxes().clear();
            dialog->textBox()->setText(QStringLiteral("nowhere"));
            QTest::keyClick(dialog->textBox(), Qt::Key_Return);
            ran = true;
            dialog->reject();
        });
        w.key(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(ran);
        QCOMPARE(w.boxes().texts(), QStringList{QStringLiteral("字符 \"nowhere\" 没有找到。")});
    }

    void fieldMessagesStayAsTheyAre_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing field")
            << QByteArray("CREATE TABLE AList (ID INTEGER PRIMARY KEY, TypeName TEXT, Income REAL, Outcome REAL, ActName TEXT);")
            << "ADOTable1: Field 'Balance' not found.";
        QTest::newRow("type mismatch") << QByteArray(
                                              "CREATE TABLE AList (ID INTEGER PRIMARY KEY, TypeName TEXT, Income REAL, "
                                              "Outcome REAL, Balance TEXT, ActName TEXT);")
                                       << "ADOTable1: Type mismatch for field 'Balance', expecting: BCD actual: WideString.";
    }
    void fieldMessagesStayAsTheyAre()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, message);
        LedgerWindow w({}, /*createFile=*/false, false,
                       [&](TestLedger&) { SqliteEngine::create(QStringLiteral("LEDGERDB.MDB"), table.constData()); });
        QCOMPARE(w.boxes().errors(), QStringList{message});
    }

    // Amounts show both decimals, so that their points line up; they are
    // typed with a point, in every locale.
    void amountsShowTwoDecimals()
    {
        LedgerWindow w({{1, "Income", "820.5", {}, "820.5", "Pay"}, {2, "Outcome", {}, "2500", "-1679.5", "Rent"}});
        QCOMPARE(w.cell(0, 2), QStringLiteral("820.50"));
        QCOMPARE(w.cell(0, 4), QStringLiteral("820.50"));
        QCOMPARE(w.cell(1, 3), QStringLiteral("2500.00"));
        QCOMPARE(w.cell(1, 4), QStringLiteral("-1679.50"));
        QCOMPARE(w.cell(1, 2), QString());
        QCOMPARE(w.grid().model()->index(1, 3).data(Qt::AccessibleTextRole).toString(), QStringLiteral("2500.00"));
    }

    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // empty: refused, the row left as it was
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("point") << "12.5"
                               << "12.5"
                               << "12.50" << QString();
        QTest::newRow("whole") << "7"
                               << "7"
                               << "7.00" << QString();
        QTest::newRow("the shown text again") << "2500.00"
                                              << "2500"
                                              << "2500.00" << QString();
        QTest::newRow("decimal comma") << "12,5" << QString() << QString()
                                       << expected("Outcome: \"12,5\" has a comma; type the decimals after a point: 12.5.",
                                                   "Outcome：“12,5”含有逗号；请用小数点分隔小数：12.5.");
        QTest::newRow("thousands separators") << "1,234.50" << QString() << QString()
                                              << expected("Outcome: \"1,234.50\" has commas; type the amount without them: 1234.50.",
                                                          "Outcome：“1,234.50”含有逗号；请输入不带逗号的金额：1234.50.");
        QTest::newRow("several thousands separators")
            << "1,234,567" << QString() << QString()
            << expected("Outcome: \"1,234,567\" has commas; type the amount without them: 1234567.",
                        "Outcome：“1,234,567”含有逗号；请输入不带逗号的金额：1234567.");
        // Fifteen hundred, or one and a half: no guess.
        QTest::newRow("either") << "1,500" << QString() << QString()
                                << expected(
                                       "Outcome: \"1,500\" has a comma; type amounts without separators between "
                                       "the thousands and with a point before the decimals, e.g. 1234.50.",
                                       "Outcome：“1,500”含有逗号；输入金额时请不要用千位分隔符，并用小数点分隔小数，"
                                       "例如 1234.50.");
        QTest::newRow("not a number") << "12,5x" << QString() << QString()
                                      << expected("Outcome: \"12,5x\" is not a number.", "Outcome：“12,5x”不是数字.");
    }
    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        LedgerWindow w({{1, "Outcome", {}, "2500", "-2500", "Rent"}});
        w.click(0, 3);
        w.boxes().clear();
        w.type(typed);
        w.key(Qt::Key_Down);  // leaving the row stores it
        if (stored.isEmpty()) {
            QCOMPARE(w.boxes().errors(), QStringList{message});
            QCOMPARE(w.file().rows().at(0).outcome, QStringLiteral("2500"));
            return;
        }
        QCOMPARE(w.boxes().errors(), QStringList());
        QCOMPARE(w.file().rows().at(0).outcome, stored);
        QCOMPARE(w.cell(0, 3), shown);
    }
};

// Runs the child in each locale, and the programs as a user runs them.
class TestLanguage : public QObject {
    Q_OBJECT
private:
    struct Run {
        int status = -1;
        QString out;
    };
    // `program` with the locale's variables set and every other one of them
    // taken away.
    static Run run(const QString& program, const QStringList& arguments, const QStringList& locale, const QByteArray& child = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            env.remove(QLatin1String(name));
        for (const QString& setting : locale)
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        if (!child.isEmpty())
            env.insert(QLatin1String(kChildVariable), QString::fromLatin1(child));
        // The programs without a display, as from a terminal on a server;
        // the window's own checks run offscreen.
        if (child.isEmpty()) {
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, arguments);
        if (!p.waitForFinished(240000))
            qWarning("%s did not finish", qPrintable(program));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
    }

    // The child's failures, each with its lines of detail.
    static QString failuresIn(const QString& output)
    {
        QStringList kept;
        bool inFailure = false;
        for (const QString& line : output.split(u'\n')) {
            if (line.startsWith(QLatin1String("FAIL!")) || line.startsWith(QLatin1String("QFATAL")))
                inFailure = true;
            else if (!line.startsWith(u' '))
                inFailure = false;
            if (inFailure)
                kept << line;
        }
        return kept.isEmpty() ? output.right(2000) : kept.join(u'\n');
    }

    static void locales()
    {
        QTest::addColumn<QStringList>("locale");
        QTest::addColumn<QByteArray>("language");
        QTest::newRow("zh_CN.UTF-8") << QStringList{"LANG=zh_CN.UTF-8"} << QByteArray("zh");
        QTest::newRow("C") << QStringList{"LC_ALL=C"} << QByteArray("en");
        QTest::newRow("LC_ALL over LANG") << QStringList{"LANG=zh_CN.UTF-8", "LC_ALL=C"} << QByteArray("en");
        QTest::newRow("LC_MESSAGES") << QStringList{"LANG=C", "LC_MESSAGES=zh_CN.UTF-8"} << QByteArray("zh");
        // A language without a translation, and with a decimal comma.
        QTest::newRow("de_DE.UTF-8") << QStringList{"LANG=de_DE.UTF-8"} << QByteArray("de");
        // LANGUAGE, when set, is the list of languages; the locale is not among them.
        QTest::newRow("LANGUAGE") << QStringList{"LANG=C", "LANGUAGE=zh_CN"} << QByteArray("zh");
        QTest::newRow("LANGUAGE without Chinese") << QStringList{"LANG=zh_CN.UTF-8", "LANGUAGE=en_GB"} << QByteArray("en");
    }

private slots:
    void window_data() { locales(); }
    void window()
    {
        QFETCH(QStringList, locale);
        QFETCH(QByteArray, language);
        const Run r = run(QCoreApplication::applicationFilePath(), {}, locale, language);
        QVERIFY2(r.status == 0, qPrintable(failuresIn(r.out)));
    }

    void project1Help_data() { locales(); }
    void project1Help()
    {
        QFETCH(QStringList, locale);
        QFETCH(QByteArray, language);
        const bool zh = language == "zh";
        const Run r = run(QStringLiteral(PROJECT1_PATH), {QStringLiteral("--help")}, locale);
        QCOMPARE(r.status, 0);
        // Qt's own words, ours, and the option names that stay as they are.
        const QString usage = zh ? QStringLiteral("用法：") : language == "de" ? QStringLiteral("Aufruf: ") : QStringLiteral("Usage: ");
        QVERIFY2(r.out.startsWith(usage), qPrintable(r.out));
        QVERIFY2(r.out.contains(zh ? QStringLiteral("现金账本：在可编辑的表格中显示")
                                   : QStringLiteral("The cash ledger: shows the table \"AList\"")),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(zh ? QStringLiteral("显示此帮助并退出。") : QStringLiteral("Show this help and exit.")), qPrintable(r.out));
        QVERIFY(r.out.contains(QLatin1String("--database <")));
        QVERIFY(r.out.contains(QLatin1String("--new-ledger-notice")));
    }

    // The companion tool: its help and its messages; command names, options,
    // field names and the ledger's own names stay as they are. English
    // counts its entries in the singular and the plural.
    void ledgerdb_data() { locales(); }
    void ledgerdb()
    {
        QFETCH(QStringList, locale);
        QFETCH(QByteArray, language);
        const bool zh = language == "zh";
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path();
        auto write = [&](const char* name, const char* text) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        write("one.csv", "ID,TypeName,Income,Outcome,Balance,ActName\n1,Income,12.50,,12.50,Pay\n");
        write("bad.csv", "ID,TypeName,Income,Outcome,Balance,ActName\n1,Income,12x,,12.50,Pay\n");
        // Its second balance does not follow the rule: the first stays empty.
        write("unbalanced.csv", "ID,TypeName,Income,Outcome,Balance,ActName\n1,Income,12.50,,,Pay\n2,Income,1,,5,Tip\n");

        struct Case {
            QStringList args;  // %1: the folder
            int status;
            const char* english;  // the whole output, or how it starts when `whole` is false
            const char* chinese;
            bool whole;
        };
        const Case cases[] = {
            {{"--help"},
             0,
             "Usage: ledgerdb COMMAND [ARGUMENTS]\n\nCommands:\n  create      make an empty ledger\n",
             "用法：ledgerdb 命令 [参数]\n\n命令：\n  create      创建空账本\n",
             false},
            {{"help", "balance"},
             0,
             "Usage: ledgerdb balance [LEDGER] [--fix | --keep | --stop-keeping]\n\nWalks the entries of LEDGER",
             "用法：ledgerdb balance [LEDGER] [--fix | --keep | --stop-keeping]\n\n按 ID 顺序逐一检查 LEDGER",
             false},
            {{"frobnicate"}, 2, "ledgerdb: unknown command \"frobnicate\"\n", "ledgerdb: 未知命令“frobnicate”\n", false},
            {{"balance", "--frobnicate"},
             2,
             "ledgerdb balance: unknown option \"--frobnicate\"\nUsage: ledgerdb balance [LEDGER] [--fix | --keep | "
             "--stop-keeping]\nTry 'ledgerdb help balance' for more information.\n",
             "ledgerdb balance: 未知选项“--frobnicate”\n用法：ledgerdb balance [LEDGER] [--fix | --keep | "
             "--stop-keeping]\n更多信息请运行 'ledgerdb help balance'。\n",
             true},
            // A failure of the data layer, with the file's name as given.
            {{"history", "/nowhere/x.mdb"},
             1,
             "ledgerdb history: Cannot open the database \"/nowhere/x.mdb\": there is no such file.\n",
             "ledgerdb history: 无法打开数据库 \"/nowhere/x.mdb\"：没有这个文件。\n",
             true},
            {{"import-csv", "%1/bad.csv", "%1/bad.mdb"},
             1,
             "ledgerdb import-csv: %1/bad.csv: line 2: Income: \"12x\" is not a number. Nothing was imported.\n",
             "ledgerdb import-csv: %1/bad.csv: 第 2 行：Income：“12x”不是数字。什么也没有导入。\n",
             true},
            {{"create", "%1/empty.mdb"}, 0, "Made the empty ledger %1/empty.mdb\n", "已创建空账本 %1/empty.mdb\n", true},
            {{"import-csv", "%1/one.csv", "%1/one.mdb"},
             0,
             "Imported 1 entry from %1/one.csv into the new ledger %1/one.mdb, keeping their IDs\n",
             "已把 1 个条目从 %1/one.csv 导入新账本 %1/one.mdb，保留了它们的 ID\n",
             true},
            {{"demo", "%1/demo.mdb"},
             0,
             "Made the example ledger %1/demo.mdb with 8 entries\n",
             "已创建含有 8 个条目的示例账本 %1/demo.mdb\n",
             true},
            // A "%2" in a name stays as it is, whatever the order of the values in the translation.
            {{"demo", "%1/a%2b.mdb"},
             0,
             "Made the example ledger %1/a%2b.mdb with 8 entries\n",
             "已创建含有 8 个条目的示例账本 %1/a%2b.mdb\n",
             true},
            {{"restore", "%1/a%2b.mdb", "5"},
             1,
             "ledgerdb restore: The history of %1/a%2b.mdb holds no change 5 (it was never made, or it was pruned); nothing was "
             "restored.\n",
             "ledgerdb restore: %1/a%2b.mdb 的历史中没有更改 5（它从未发生，或已被清理）；没有恢复任何内容。\n",
             true},
            // An empty balance, in the words of the report's line.
            {{"import-csv", "%1/unbalanced.csv", "%1/unbalanced.mdb"},
             0,
             "Imported 2 entries from %1/unbalanced.csv into the new ledger %1/unbalanced.mdb, keeping their IDs\n",
             "已把 2 个条目从 %1/unbalanced.csv 导入新账本 %1/unbalanced.mdb，保留了它们的 ID\n",
             false},
            {{"balance", "%1/unbalanced.mdb"},
             1,
             "ID 1: Balance is empty, should be 12.50 (0.00 + 12.50 - 0.00)\n",
             "ID 1：Balance 为空，应为 12.50（0.00 + 12.50 - 0.00）\n",
             false},
            {{"balance", "%1/demo.mdb"},
             0,
             "All 8 balances of %1/demo.mdb are right\nThe ledger keeps its balance itself and records every change of "
             "an entry (0 changes so far; \"ledgerdb history\" lists them).\n",
             "%1/demo.mdb 的全部 8 个余额都正确\n账本自行维护余额，并记录条目的每一次更改（到目前为止 0 项更改；"
             "\"ledgerdb history\" 列出它们）。\n",
             true},
        };
        for (const Case& c : cases) {
            QStringList args;
            for (const QString& arg : c.args)
                args << QString(arg).replace(QLatin1String("%1"), folder);
            const QString expected = QString::fromUtf8(zh ? c.chinese : c.english).replace(QLatin1String("%1"), folder);
            const Run r = run(QStringLiteral(LEDGERDB_PATH), args, locale);
            const QString what = args.join(u' ') + QStringLiteral(":\n") + r.out;
            QVERIFY2(r.status == c.status, qPrintable(what));
            if (c.whole)
                QCOMPARE(r.out, expected);
            else
                QVERIFY2(r.out.startsWith(expected), qPrintable(what));
        }
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("bad.mdb"))));
    }

    // The desktop's launcher, a shell script, chooses the language as Qt does.
    void launcher_data() { locales(); }
    void launcher()
    {
        QFETCH(QStringList, locale);
        QFETCH(QByteArray, language);
        const bool zh = language == "zh";
        const Run help = run(QStringLiteral(CASH_LEDGER_PATH), {QStringLiteral("--help")}, locale);
        QCOMPARE(help.status, 0);
        QVERIFY2(help.out.startsWith(zh ? QStringLiteral("用法：cash-ledger [文件 | --help | --version]\n")
                                        : QStringLiteral("Usage: cash-ledger [FILE | --help | --version]\n")),
                 qPrintable(help.out));
        const Run wrong = run(QStringLiteral(CASH_LEDGER_PATH), {QStringLiteral("--colour")}, locale);
        QCOMPARE(wrong.status, 2);
        QVERIFY2(wrong.out.startsWith(zh ? QStringLiteral("cash-ledger: 未知参数“--colour”\n")
                                         : QStringLiteral("cash-ledger: unknown argument \"--colour\"\n")),
                 qPrintable(wrong.out));
        const Run homeless = run(QStringLiteral(CASH_LEDGER_PATH), {}, locale + QStringList{QStringLiteral("HOME=")});
        QCOMPARE(homeless.status, 1);
        QCOMPARE(homeless.out, zh ? QStringLiteral("cash-ledger: 没有设置 HOME，因此没有存放账本的文件夹。\n")
                                  : QStringLiteral("cash-ledger: HOME is not set, so there is no folder to keep the ledger in.\n"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        if (!translations::install() && chinese()) {
            std::fputs("the program's translation was not found\n", stderr);
            return 1;
        }
        WindowInLocale test;
        return QTest::qExec(&test, argc, argv);
    }
    TestLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
