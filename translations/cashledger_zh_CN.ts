<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Backup</name>
    <message>
        <source>a backup is a file; &quot;ledgerdb copy&quot; puts a ledger on a server</source>
        <translation>备份是一个文件；&quot;ledgerdb copy&quot; 可把账本放到服务器上</translation>
    </message>
    <message>
        <source>Backed up %1 to %2 (%3)
</source>
        <translation>已将 %1 备份到 %2（%3）
</translation>
    </message>
    <message>
        <source>Backed up %1 of %2 to the new ledger file %3
</source>
        <translation>已将 %2 的 %1 备份到新的账本文件 %3
</translation>
    </message>
</context>
<context>
    <name>BalanceKeeping</name>
    <message>
        <source>%1: the column &quot;%2&quot; is %3, not numeric: the ledger can keep its balance only in numeric columns.</source>
        <translation>%1：列“%2”是 %3，不是 numeric：账本只能在 numeric 列中自行维护余额.</translation>
    </message>
    <message>
        <source>The database refused the entries: %1.</source>
        <translation>数据库拒绝了这些条目：%1。</translation>
    </message>
</context>
<context>
    <name>ChangeText</name>
    <message>
        <source>no values</source>
        <translation>没有值</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>空</translation>
    </message>
    <message>
        <source>entry %1 added: %2</source>
        <translation>添加了条目 %1：%2</translation>
    </message>
    <message>
        <source>entry %1 deleted: %2</source>
        <translation>删除了条目 %1：%2</translation>
    </message>
    <message>
        <source>entry %1 changed: %2</source>
        <translation>修改了条目 %1：%2</translation>
    </message>
</context>
<context>
    <name>ColumnNames</name>
    <message>
        <source>--columns: &quot;%1&quot; is not FIELD=COLUMN</source>
        <translation>--columns：“%1”不是 字段=列 的形式</translation>
    </message>
    <message>
        <source>--columns: &quot;%1&quot; is not a field of a ledger entry (%2)</source>
        <translation>--columns：“%1”不是账本条目的字段（%2）</translation>
    </message>
    <message>
        <source>--columns: %1 is named twice</source>
        <translation>--columns：%1 出现了两次</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>The ledger on a PostgreSQL server instead: a libpq connection string or service, e.g. &quot;service=ledger&quot;. It never holds a password: keep that in ~/.pgpass, a service file or PGPASSWORD.</source>
        <translation>改为打开 PostgreSQL 服务器上的账本：libpq 连接字符串或服务名，例如 &quot;service=ledger&quot;。其中从不包含密码：密码请放在 ~/.pgpass、服务文件或 PGPASSWORD 中。</translation>
    </message>
    <message>
        <source>CONNECTION</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Say in a box that the ledger in the working directory was just made, and where it is (cash-ledger gives it the first time).</source>
        <translation>用对话框告知工作目录中的账本是刚刚新建的，以及它的位置（cash-ledger 在第一次启动时给出此选项）。</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>显示此帮助并退出。</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>显示版本并退出。</translation>
    </message>
    <message>
        <source>The cash ledger: shows the table &quot;AList&quot; of the ledger file LEDGERDB.MDB in the working
directory, or of a PostgreSQL server, in an editable grid. It never makes the file:
&quot;ledgerdb create&quot; does, and &quot;cash-ledger&quot; starts the program on the ledger in your
documents folder, making it the first time. Qt&apos;s own options (-platform, -style, ...)
are taken too. &quot;man Project1&quot; tells more.</source>
        <translation>现金账本：在可编辑的表格中显示工作目录中账本文件 LEDGERDB.MDB（或 PostgreSQL 服务器）
的 &quot;AList&quot; 表。本程序从不创建该文件：由 &quot;ledgerdb create&quot; 创建；&quot;cash-ledger&quot; 打开
文档文件夹中的账本，第一次启动时会先创建它。也接受 Qt 自己的选项（-platform、-style 等）。
详见 &quot;man Project1&quot;。</translation>
    </message>
    <message>
        <source>--database needs the server&apos;s connection string or service, for example --database &quot;service=ledger&quot;.</source>
        <translation>--database 需要服务器的连接字符串或服务名，例如 --database &quot;service=ledger&quot;.</translation>
    </message>
    <message>
        <source>number %1</source>
        <translation>第 %1 个</translation>
    </message>
    <message>
        <source>Unknown command-line argument %1. The program takes --database followed by a server&apos;s connection string or service; &quot;Project1 --help&quot; tells more.</source>
        <translation>未知的命令行参数 %1。本程序接受 --database 加服务器的连接字符串或服务名；详见 &quot;Project1 --help&quot;.</translation>
    </message>
</context>
<context>
    <name>Connection</name>
    <message>
        <source>The database provider &quot;%1&quot; is not available.</source>
        <translation>数据库提供程序“%1”不可用.</translation>
    </message>
    <message>
        <source>The connection names no database (&quot;Data Source&quot; is missing).</source>
        <translation>连接没有指定数据库（缺少 &quot;Data Source&quot;）.</translation>
    </message>
    <message>
        <source>%1: the connection is not open.</source>
        <translation>%1：连接没有打开.</translation>
    </message>
</context>
<context>
    <name>CsvDecoder</name>
    <message>
        <source>&quot;%1&quot; is not an encoding known here</source>
        <translation>“%1”不是这里认识的编码</translation>
    </message>
    <message>
        <source>the file does not start with a byte order mark, which UTF-32 needs; name UTF-32LE or UTF-32BE instead</source>
        <translation>文件不以 UTF-32 所需的字节顺序标记开头；请改用 UTF-32LE 或 UTF-32BE</translation>
    </message>
    <message>
        <source>the file does not start with a byte order mark, which UTF-16 needs; name UTF-16LE or UTF-16BE instead</source>
        <translation>文件不以 UTF-16 所需的字节顺序标记开头；请改用 UTF-16LE 或 UTF-16BE</translation>
    </message>
    <message>
        <source>the text is not %1</source>
        <translation>文本不是 %1</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
</context>
<context>
    <name>CsvEntryMap</name>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>%1: the header has no column %2; it has %3 (%4)</source>
        <translation>%1：表头没有第 %2 列；它有 %3 列（%4）</translation>
    </message>
    <message>
        <source>%1: the header has no column &quot;%2&quot;; it has %3</source>
        <translation>%1：表头没有列“%2”；它有 %3</translation>
    </message>
    <message>
        <source>%1: the header has &quot;%2&quot; as columns %3 and %4; name the one meant by its number</source>
        <translation>%1：表头的第 %3 列和第 %4 列都是“%2”；请用序号指明要用哪一列</translation>
    </message>
    <message>
        <source>the header names &quot;%1&quot;, which is not a field of a ledger entry (%2)</source>
        <translation>表头中的“%1”不是账本条目的字段（%2）</translation>
    </message>
    <message>
        <source>the header names %1 twice</source>
        <translation>表头中 %1 出现了两次</translation>
    </message>
    <message>
        <source>the header does not name the field %1</source>
        <translation>表头中没有字段 %1</translation>
    </message>
    <message>
        <source>the header names %1 twice; say which column it is with --columns</source>
        <translation>表头中 %1 出现了两次；请用 --columns 指明是哪一列</translation>
    </message>
    <message>
        <source>no column gives an amount: name a signed one with --amount COLUMN, or Income and Outcome with --columns</source>
        <translation>没有列给出金额：请用 --amount 列 指明带符号的金额列，或用 --columns 指明 Income 和 Outcome</translation>
    </message>
    <message>
        <source>%1 fields where the header has %2</source>
        <translation>有 %1 个字段，而表头有 %2 个</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a number.</source>
        <translation>%1：“%2”不是数字.</translation>
    </message>
    <message>
        <source>%1: the amount is empty.</source>
        <translation>%1：金额为空.</translation>
    </message>
    <message>
        <source>%1 --truncate cuts such texts to %2.</source>
        <translation>%1 --truncate 会把这样的文本截断为 %2 个字符.</translation>
    </message>
</context>
<context>
    <name>CsvImportOptions</name>
    <message>
        <source>--delimiter: &quot;%1&quot; is none of auto, comma, semicolon, tab or one character other than a quote</source>
        <translation>--delimiter：“%1”不是 auto、comma、semicolon、tab，也不是引号以外的单个字符</translation>
    </message>
    <message>
        <source>--decimal: &quot;%1&quot; is neither point nor comma</source>
        <translation>--decimal：“%1”既不是 point 也不是 comma</translation>
    </message>
    <message>
        <source>--name: a quote is never closed in &quot;%1&quot;</source>
        <translation>--name：“%1”中的引号没有闭合</translation>
    </message>
    <message>
        <source>--encoding: &quot;%1&quot; is not an encoding known here (e.g. UTF-8, windows-1252, GB18030, UTF-16)</source>
        <translation>--encoding：“%1”不是这里认识的编码（例如 UTF-8、windows-1252、GB18030、UTF-16）</translation>
    </message>
    <message>
        <source>--skip: &quot;%1&quot; is not a number of lines</source>
        <translation>--skip：“%1”不是行数</translation>
    </message>
    <message>
        <source>--amount: name a column</source>
        <translation>--amount：请指明一列</translation>
    </message>
    <message>
        <source>--amount fills TypeName, Income and Outcome; --columns names %1 too</source>
        <translation>--amount 会填写 TypeName、Income 和 Outcome；--columns 也指明了 %1</translation>
    </message>
    <message>
        <source>--negate turns the amount of --amount; name its column</source>
        <translation>--negate 对 --amount 的金额取反；请指明该列</translation>
    </message>
    <message>
        <source>--name: name at least one column</source>
        <translation>--name：请至少指明一列</translation>
    </message>
    <message>
        <source>--name fills ActName; --columns names it too</source>
        <translation>--name 会填写 ActName；--columns 也指明了它</translation>
    </message>
</context>
<context>
    <name>DataError</name>
    <message>
        <source>&quot;%1&quot;</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>&quot;%1…&quot; (cut short)</source>
        <translation>“%1…”（已截断）</translation>
    </message>
</context>
<context>
    <name>DataGrid</name>
    <message>
        <source>Data grid</source>
        <translation>数据表格</translation>
    </message>
    <message>
        <source>%1: no column is bound to the field &apos;%2&apos;</source>
        <translation>%1：没有列绑定到字段“%2”</translation>
    </message>
    <message>
        <source>Reading rows: %1 of %2</source>
        <translation>正在读取行：已读 %1 行，共 %2 行</translation>
    </message>
</context>
<context>
    <name>DataSet</name>
    <message>
        <source>Missing connection.</source>
        <translation>缺少连接.</translation>
    </message>
    <message>
        <source>Cannot perform this operation on a closed table.</source>
        <translation>表已关闭，无法执行此操作.</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; is not a field of this table.</source>
        <translation>字段“%1”不是此表的字段.</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; cannot be modified.</source>
        <translation>字段“%1”不能修改.</translation>
    </message>
</context>
<context>
    <name>DecimalField</name>
    <message>
        <source>%1: &quot;%2&quot; has a comma; type the decimals after a point: %3</source>
        <translation>%1：“%2”含有逗号；请用小数点分隔小数：%3</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; has commas; type the amount without them: %3</source>
        <translation>%1：“%2”含有逗号；请输入不带逗号的金额：%3</translation>
    </message>
    <message>
        <source>%1: %2 has more than %3 decimal places.</source>
        <translation>%1：%2 的小数超过 %3 位.</translation>
    </message>
    <message>
        <source>%1: %2 is too large; at most %3 digits fit before the point.</source>
        <translation>%1：%2 太大；小数点前最多 %3 位数字.</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; has a comma; type amounts without separators between the thousands and with a point before the decimals, e.g. 1234.50.</source>
        <translation>%1：“%2”含有逗号；输入金额时请不要用千位分隔符，并用小数点分隔小数，例如 1234.50.</translation>
    </message>
    <message>
        <source>%1: %2 is not a number.</source>
        <translation>%1：%2不是数字.</translation>
    </message>
    <message>
        <source>The decimal separator is a point: %1.</source>
        <translation>小数点请用英文句点：%1。</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>part of the work failed</source>
        <translation>部分操作失败</translation>
    </message>
</context>
<context>
    <name>EntryTable</name>
    <message>
        <source>Line</source>
        <translation>行</translation>
    </message>
</context>
<context>
    <name>ErrorBox</name>
    <message>
        <source>An unexpected error occurred</source>
        <translation>发生了意外错误</translation>
    </message>
</context>
<context>
    <name>Failure</name>
    <message>
        <source> Nothing was added.</source>
        <translation>，没有添加任何内容</translation>
    </message>
    <message>
        <source> The change was not stored.</source>
        <translation>，更改没有保存</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation>（%1）</translation>
    </message>
    <message>
        <source>The database %1 is locked by another program.%2 Try again in a moment.</source>
        <translation>数据库 %1 被另一个程序锁定%2。请稍后再试.</translation>
    </message>
    <message>
        <source>The database %1 is read-only.%2</source>
        <translation>数据库 %1 是只读的%2.</translation>
    </message>
    <message>
        <source>%1 is not a database file that this program can read.</source>
        <translation>%1 不是本程序能读取的数据库文件.</translation>
    </message>
    <message>
        <source>The database %1 is damaged%2.%3</source>
        <translation>数据库 %1 已损坏%2%3.</translation>
    </message>
    <message>
        <source>The disk holding the database %1 is full.%2</source>
        <translation>存放数据库 %1 的磁盘已满%2.</translation>
    </message>
    <message>
        <source>Cannot open the database %1: %2%3.</source>
        <translation>无法打开数据库 %1：%2%3.</translation>
    </message>
    <message>
        <source>Cannot open the database %1: you do not have permission to read it%2.</source>
        <translation>无法打开数据库 %1：您没有读取它的权限%2.</translation>
    </message>
    <message>
        <source>You do not have permission to change the database %1%2.%3</source>
        <translation>您没有修改数据库 %1 的权限%2%3.</translation>
    </message>
    <message>
        <source>The connection to the database %1 was lost%2.%3</source>
        <translation>与数据库 %1 的连接已断开%2%3.</translation>
    </message>
    <message>
        <source> The change may or may not have been stored; open the ledger again to see the rows as they are now.</source>
        <translation>。更改可能已经保存，也可能没有；请重新打开账本，查看各行现在的内容</translation>
    </message>
    <message>
        <source>The database %1 took too long to answer%2.%3 Try again in a moment.</source>
        <translation>数据库 %1 响应超时%2%3。请稍后再试.</translation>
    </message>
    <message>
        <source>The server of the database %1 is out of resources%2.%3</source>
        <translation>数据库 %1 的服务器资源不足%2%3.</translation>
    </message>
    <message>
        <source>The database %1 has no table &quot;%2&quot;.</source>
        <translation>数据库 %1 中没有表“%2”.</translation>
    </message>
    <message>
        <source>The database %1 has no such table%2.%3</source>
        <translation>数据库 %1 中没有这个表%2%3.</translation>
    </message>
    <message>
        <source>The database %1 has that table already%2; it was left as it is.</source>
        <translation>数据库 %1 中已经有这个表%2；它保持原样.</translation>
    </message>
    <message>
        <source>The database refused the row: %1.%2</source>
        <translation>数据库拒绝了这一行：%1%2.</translation>
    </message>
    <message>
        <source>The row was changed or deleted by another program after it was read; %1. Open the ledger again to see the row as it is now.</source>
        <translation>这一行在读取之后被另一个程序修改或删除了，%1。请重新打开账本，查看这一行现在的内容.</translation>
    </message>
    <message>
        <source>it was not deleted</source>
        <translation>它没有被删除</translation>
    </message>
    <message>
        <source>your change was not stored</source>
        <translation>您的更改没有保存</translation>
    </message>
    <message>
        <source>The table &quot;%1&quot; in the database %2 already holds rows; nothing was added to it.</source>
        <translation>数据库 %2 中的表“%1”已经有数据行，没有向其中添加任何内容.</translation>
    </message>
    <message>
        <source>The table &quot;%1&quot; in the database %2 has no primary key of one whole-number column, so its rows cannot be told apart.%3</source>
        <translation>数据库 %2 中的表“%1”没有由单个整数列构成的主键，因此无法区分其中的各行%3.</translation>
    </message>
    <message>
        <source> The row was not deleted.</source>
        <translation>，这一行没有被删除</translation>
    </message>
    <message>
        <source>The database %1 sent a row this program cannot read.</source>
        <translation>数据库 %1 送来了本程序无法读取的一行.</translation>
    </message>
    <message>
        <source>Reading or writing %1 failed%2.%3</source>
        <translation>读写 %1 失败%2%3.</translation>
    </message>
    <message>
        <source>Database error in %1: %2.%3</source>
        <translation>数据库 %1 出错：%2%3.</translation>
    </message>
    <message>
        <source>The table &quot;%1&quot; in the database %2 has the key &quot;%3&quot;, but the database does not number new rows by it (it is declared DESC or the table WITHOUT ROWID), so a new row would get no ID. Make &quot;%3&quot; a plain INTEGER PRIMARY KEY.%4</source>
        <translation>数据库 %2 中的表“%1”以“%3”为键，但数据库不按它为新行编号（它被声明为 DESC，或表为 WITHOUT ROWID），新行将没有 ID。请把“%3”改为普通的 INTEGER PRIMARY KEY。%4</translation>
    </message>
</context>
<context>
    <name>Field</name>
    <message>
        <source>%1: the field belongs to no table.</source>
        <translation>%1：该字段不属于任何表.</translation>
    </message>
</context>
<context>
    <name>GridModel</name>
    <message>
        <source>Row %1</source>
        <translation>第 %1 行</translation>
    </message>
    <message>
        <source>Row %1, current, being edited</source>
        <translation>第 %1 行，当前行，正在编辑</translation>
    </message>
    <message>
        <source>Row %1, current, new</source>
        <translation>第 %1 行，当前行，新行</translation>
    </message>
    <message>
        <source>Row %1, current</source>
        <translation>第 %1 行，当前行</translation>
    </message>
</context>
<context>
    <name>GridSettings</name>
    <message>
        <source>Ledger entries</source>
        <translation>账本条目</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>--prune: &quot;%1&quot; is not a day (2024-05-01) or a day and a time (2024-05-01 14:30)</source>
        <translation>--prune：“%1”不是日期（2024-05-01），也不是日期加时间（2024-05-01 14:30）</translation>
    </message>
    <message>
        <source>--id: &quot;%1&quot; is not an entry&apos;s ID</source>
        <translation>--id：“%1”不是条目的 ID</translation>
    </message>
    <message>
        <source>give --id or --prune, not both</source>
        <translation>请给出 --id 或 --prune，不要同时给出</translation>
    </message>
    <message>
        <source>%1 records no changes: it does not keep its balance itself; &quot;ledgerdb balance --keep&quot; makes it do both.
</source>
        <translation>%1 不记录更改：它不自行维护余额；&quot;ledgerdb balance --keep&quot; 让它两者都做。
</translation>
    </message>
    <message>
        <source>Forgot %1 made before %2; %3 of %4 remain
</source>
        <translation>已忘记 %2 之前的 %1；%4 还剩 %3
</translation>
    </message>
    <message>
        <source>Change %1, %2: %3
</source>
        <translation>更改 %1，%2：%3
</translation>
    </message>
    <message>
        <source> of the entry with ID %1</source>
        <translation>（ID 为 %1 的条目）</translation>
    </message>
    <message>
        <source>No changes%1 recorded in %2
</source>
        <translation>%2 中没有记录%1的更改
</translation>
    </message>
    <message>
        <source>%1%2 recorded in %3; &quot;ledgerdb restore CHANGE&quot; undoes one
</source>
        <translation>%3 中记录了%2 %1；&quot;ledgerdb restore 更改&quot; 可撤销其中一项
</translation>
    </message>
    <message>
        <source>The ledger no longer records changes; &quot;ledgerdb balance --keep&quot; makes it do so again.
</source>
        <translation>账本不再记录更改；&quot;ledgerdb balance --keep&quot; 让它重新记录。
</translation>
    </message>
</context>
<context>
    <name>IntegerField</name>
    <message>
        <source>%1: %2 is too large; whole numbers go from -9223372036854775808 to 9223372036854775807.</source>
        <translation>%1：%2 太大；整数的范围是 -9223372036854775808 到 9223372036854775807。</translation>
    </message>
    <message>
        <source>%1: %2 is not a whole number.</source>
        <translation>%1：%2不是整数.</translation>
    </message>
</context>
<context>
    <name>Keeping</name>
    <message>
        <source>The ledger does not keep its balance itself; &quot;ledgerdb balance --keep&quot; corrects it and makes it do so from then on.
</source>
        <translation>账本不自行维护余额；&quot;ledgerdb balance --keep&quot; 会改正余额，并让它从此自行维护。
</translation>
    </message>
    <message>
        <source>The ledger keeps its balance itself and records every change of an entry (%1 so far; &quot;ledgerdb history&quot; lists them).
</source>
        <translation>账本自行维护余额，并记录条目的每一次更改（到目前为止 %1；&quot;ledgerdb history&quot; 列出它们）。
</translation>
    </message>
    <message>
        <source>%1 not follow the running balance, so they were kept as they came and the ledger does not keep its balance itself; &quot;ledgerdb balance --keep %2&quot; corrects them and makes it do so.
</source>
        <translation>%1与累计余额不符，因此按原样保留，账本也不自行维护余额；&quot;ledgerdb balance --keep %2&quot; 会改正它们，并让账本自行维护。
</translation>
    </message>
    <message>
        <source>The balance of 1 entry does</source>
        <translation>1 个条目的余额</translation>
    </message>
    <message>
        <source>The balances of %1 entries do</source>
        <translation>%1 个条目的余额</translation>
    </message>
</context>
<context>
    <name>LedgerBackup</name>
    <message>
        <source>A ledger cannot be backed up onto itself.</source>
        <translation>账本不能备份到它自身.</translation>
    </message>
</context>
<context>
    <name>LedgerCopy</name>
    <message>
        <source>A ledger cannot be copied onto itself.</source>
        <translation>账本不能复制到它自身.</translation>
    </message>
    <message>
        <source>%1 holds %2 of the %3 entries; nothing was copied.</source>
        <translation>%1 只有 %3 个条目中的 %2 个；没有复制任何内容。</translation>
    </message>
    <message>
        <source>The entry with ID %1 cannot be copied: %2 numbers its entries up to %3; nothing was copied.</source>
        <translation>ID 为 %1 的条目无法复制：%2 的条目编号最大为 %3；没有复制任何内容。</translation>
    </message>
    <message>
        <source>Nothing was copied.</source>
        <translation>没有复制任何内容。</translation>
    </message>
    <message>
        <source>The entry with ID %1 holds %2 as its &quot;%3&quot;, which is not an amount that fits; nothing was copied.</source>
        <translation>ID 为 %1 的条目的“%3”为 %2，不是可容纳的金额；没有复制任何内容。</translation>
    </message>
    <message>
        <source>%1 took %2 of the %3 entries; nothing was copied.</source>
        <translation>%1 只接收了 %3 个条目中的 %2 个；没有复制任何内容。</translation>
    </message>
</context>
<context>
    <name>LedgerFile</name>
    <message>
        <source>%1: the table has no ID column numbered by the database.</source>
        <translation>%1：该表没有由数据库编号的 ID 列.</translation>
    </message>
    <message>
        <source>%1: the column &quot;%2&quot; is not the table&apos;s key.</source>
        <translation>%1：列“%2”不是该表的主键.</translation>
    </message>
    <message>
        <source>The entry with ID %1 holds a value that is not an amount: %2</source>
        <translation>ID 为 %1 的条目含有不是金额的值：%2</translation>
    </message>
    <message>
        <source>The entry with ID %1 holds a text in %2 that is not UTF-8: %3 (U+FFFD stands for the bytes that are not).</source>
        <translation>ID 为 %1 的条目的 %2 中有不是 UTF-8 的文本：%3（U+FFFD 代表那些不是 UTF-8 的字节）。</translation>
    </message>
</context>
<context>
    <name>LedgerHistory</name>
    <message>
        <source>The entry with ID %1 no longer holds what change %2 left in it; nothing was restored.</source>
        <translation>ID 为 %1 的条目已不再是更改 %2 之后的内容；没有恢复任何内容.</translation>
    </message>
    <message>
        <source>There is an entry with ID %1 again, so change %2 cannot bring the deleted one back; nothing was restored.</source>
        <translation>又有了 ID 为 %1 的条目，因此更改 %2 无法找回被删除的那一条；没有恢复任何内容.</translation>
    </message>
    <message>
        <source>%1 does not keep its balance, so it does not record changes to restore; &quot;ledgerdb balance --keep&quot; makes it do both.</source>
        <translation>%1 不维护余额，因此不记录可以恢复的更改；&quot;ledgerdb balance --keep&quot; 让它两者都做.</translation>
    </message>
    <message>
        <source>The history of %1 holds no change %2 (it was never made, or it was pruned); nothing was restored.</source>
        <translation>%1 的历史中没有更改 %2（它从未发生，或已被清理）；没有恢复任何内容.</translation>
    </message>
    <message>
        <source>The entry with ID %1 was changed again by change %2 after change %3; restore change %2 first, or both together. Nothing was restored.</source>
        <translation>ID 为 %1 的条目在更改 %3 之后又被更改 %2 修改；请先恢复更改 %2，或两者一起恢复。没有恢复任何内容.</translation>
    </message>
</context>
<context>
    <name>LedgerStore</name>
    <message>
        <source>To use it, convert it into a new ledger with the companion tool: ledgerdb import-jet %1 NEW.MDB (the old file is only read), then use NEW.MDB as %1.</source>
        <translation>要使用它，请用配套工具把它转换成新账本：ledgerdb import-jet %1 NEW.MDB（旧文件只会被读取），然后把 NEW.MDB 用作 %1.</translation>
    </message>
    <message>
        <source>To start a ledger here, make one with the companion tool: &quot;ledgerdb create&quot; (empty) or &quot;ledgerdb demo %1&quot; (with example entries). Started from the desktop menu, Cash Ledger keeps your ledger in &quot;%2&quot; and makes it there the first time.</source>
        <translation>要在这里开始记账，请用配套工具创建账本：&quot;ledgerdb create&quot;（空账本）或 &quot;ledgerdb demo %1&quot;（带示例条目）。从桌面菜单启动时，现金账本把您的账本放在“%2”中，并在第一次启动时创建它.</translation>
    </message>
</context>
<context>
    <name>NewLedgerNotice</name>
    <message>
        <source>A new, empty ledger was made: %1</source>
        <translation>已新建一个空账本：%1</translation>
    </message>
</context>
<context>
    <name>PostgresConnectFailure</name>
    <message>
        <source>the server did not accept the user name and password</source>
        <translation>服务器不接受该用户名和密码</translation>
    </message>
    <message>
        <source>the server has no user of that name</source>
        <translation>服务器上没有这个名字的用户</translation>
    </message>
    <message>
        <source>the server has no database of that name</source>
        <translation>服务器上没有这个名字的数据库</translation>
    </message>
    <message>
        <source>the server does not let this user in from this computer</source>
        <translation>服务器不允许该用户从这台计算机登录</translation>
    </message>
    <message>
        <source>no server answers there; it may not be running</source>
        <translation>那里没有服务器应答；它可能没有运行</translation>
    </message>
    <message>
        <source>there is no computer of that name</source>
        <translation>没有这个名字的计算机</translation>
    </message>
    <message>
        <source>the server did not answer in time</source>
        <translation>服务器没有及时应答</translation>
    </message>
    <message>
        <source>the service is not in the service file</source>
        <translation>服务文件中没有这个服务</translation>
    </message>
    <message>
        <source>the server takes no more users just now; try again in a moment</source>
        <translation>服务器目前不再接受更多用户；请稍后再试</translation>
    </message>
    <message>
        <source>the server is starting or stopping; try again in a moment</source>
        <translation>服务器正在启动或停止；请稍后再试</translation>
    </message>
    <message>
        <source>the server could not be reached</source>
        <translation>无法连接到服务器</translation>
    </message>
</context>
<context>
    <name>PostgresEngine</name>
    <message>
        <source>&quot;%1&quot; holds the character U+0000, which a PostgreSQL text cannot hold</source>
        <translation>“%1”含有字符 U+0000，PostgreSQL 文本不能包含它</translation>
    </message>
    <message>
        <source>the transaction was rolled back</source>
        <translation>事务已回滚</translation>
    </message>
</context>
<context>
    <name>PostgresSession</name>
    <message>
        <source>named by the connection string</source>
        <translation>（由连接字符串指定）</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%2 上的 %1</translation>
    </message>
    <message>
        <source>The server&apos;s connection string cannot be read. Write it as libpq does: key=value pairs such as &quot;service=ledger&quot; or &quot;host=db.example dbname=ledger&quot;, or a postgresql:// address.</source>
        <translation>无法读取服务器的连接字符串。请按 libpq 的格式书写：key=value 对，例如 &quot;service=ledger&quot; 或 &quot;host=db.example dbname=ledger&quot;，或者 postgresql:// 地址.</translation>
    </message>
    <message>
        <source>The server&apos;s connection string holds a password, which this program never takes there. Keep the password in your password file (~/.pgpass) or service file (~/.pg_service.conf), or in PGPASSWORD, where the server&apos;s library finds it.</source>
        <translation>服务器的连接字符串中含有密码，本程序从不接受写在那里的密码。请把密码放在密码文件（~/.pgpass）、服务文件（~/.pg_service.conf）或 PGPASSWORD 中，服务器的客户端库会在那里找到它.</translation>
    </message>
    <message>
        <source>Cannot open the database: out of memory.</source>
        <translation>无法打开数据库：内存不足.</translation>
    </message>
</context>
<context>
    <name>RegularFile</name>
    <message>
        <source>it is a folder, not a file</source>
        <translation>它是文件夹，不是文件</translation>
    </message>
    <message>
        <source>it is a named pipe (FIFO), not a file</source>
        <translation>它是命名管道（FIFO），不是文件</translation>
    </message>
    <message>
        <source>it is a socket, not a file</source>
        <translation>它是套接字，不是文件</translation>
    </message>
    <message>
        <source>it is a device, not a file</source>
        <translation>它是设备，不是文件</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是普通文件</translation>
    </message>
</context>
<context>
    <name>Restore</name>
    <message>
        <source>the entry with ID %1, which it added, is deleted again</source>
        <translation>它添加的 ID 为 %1 的条目已再次删除</translation>
    </message>
    <message>
        <source>the entry with ID %1 is back</source>
        <translation>ID 为 %1 的条目已恢复</translation>
    </message>
    <message>
        <source>the entry with ID %1 holds %2 again</source>
        <translation>ID 为 %1 的条目重新变为 %2</translation>
    </message>
    <message>
        <source>name the changes to restore by their numbers (&quot;ledgerdb history&quot; lists them)</source>
        <translation>请用编号指明要恢复的更改（&quot;ledgerdb history&quot; 列出它们）</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not the number of a change</source>
        <translation>“%1”不是更改的编号</translation>
    </message>
    <message>
        <source>Undid change %1 (%2): %3
</source>
        <translation>已撤销更改 %1（%2）：%3
</translation>
    </message>
    <message>
        <source>Restored %1 in %2, recorded as changes of their own; the balances follow by themselves
</source>
        <translation>已在 %2 中恢复 %1，并作为新的更改记录下来；余额会自动跟着更新
</translation>
    </message>
</context>
<context>
    <name>SearchDialogTexts</name>
    <message>
        <source>Find text</source>
        <translation>查找文本</translation>
    </message>
    <message>
        <source>&amp;Find what:</source>
        <translation>查找内容(&amp;N)：</translation>
    </message>
    <message>
        <source>&amp;In:</source>
        <translation>查找范围(&amp;I)：</translation>
    </message>
    <message>
        <source>&lt;All&gt;</source>
        <translation>&lt;全部&gt;</translation>
    </message>
    <message>
        <source>&amp;Match:</source>
        <translation>匹配(&amp;H)：</translation>
    </message>
    <message>
        <source>Any part of field</source>
        <translation>区域的任意位置</translation>
    </message>
    <message>
        <source>Whole field</source>
        <translation>整个区域</translation>
    </message>
    <message>
        <source>Start of field</source>
        <translation>区域的开始位置</translation>
    </message>
    <message>
        <source>Sea&amp;rch:</source>
        <translation>搜索方向(&amp;R)：</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>向上</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>向下</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>区分大小写(&amp;C)</translation>
    </message>
    <message>
        <source>F&amp;uzzy</source>
        <translation>模糊查询(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Find next</source>
        <translation>继续查找(&amp;F)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Text </source>
        <translation>字符 </translation>
    </message>
    <message>
        <source> not found.</source>
        <translation> 没有找到。</translation>
    </message>
</context>
<context>
    <name>SqliteEngine</name>
    <message>
        <source>%1 is a %2 database, not a SQLite one, and cannot be opened as it is.</source>
        <translation>%1 是 %2 数据库，不是 SQLite 数据库，不能直接打开.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists; it was left as it is.</source>
        <translation>“%1”已经存在，保持原样.</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;: %2.</source>
        <translation>无法创建“%1”：%2.</translation>
    </message>
    <message>
        <source>you do not have permission, or the file is gone</source>
        <translation>您没有权限，或者文件不存在</translation>
    </message>
    <message>
        <source>there is no such file</source>
        <translation>没有这个文件</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;: there is no folder &quot;%2&quot;.</source>
        <translation>无法创建“%1”：没有文件夹“%2”.</translation>
    </message>
    <message>
        <source>Cannot write the copy &quot;%1&quot;: %2. Nothing was written.</source>
        <translation>无法写入副本“%1”：%2。没有写入任何内容.</translation>
    </message>
    <message>
        <source>the copy did not pass SQLite&apos;s check</source>
        <translation>副本没有通过 SQLite 的检查</translation>
    </message>
    <message>
        <source>a file of that name appeared meanwhile and was left as it is</source>
        <translation>其间出现了同名文件，已保持原样</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>The changes to the current row could not be stored.

Close anyway and discard them?</source>
        <translation>当前行的更改无法保存。

仍然关闭并放弃这些更改吗？</translation>
    </message>
</context>
<context>
    <name>TextField</name>
    <message>
        <source>%1: the text holds a broken character and was not taken.</source>
        <translation>%1：文本含有损坏的字符，没有被接受.</translation>
    </message>
    <message>
        <source>%1: the text is %2 UTF-16 code units long (an emoji counts two); at most %3 fit.</source>
        <translation>%1：文本长 %2 个 UTF-16 码元（一个表情符号算两个）；最多只能容纳 %3 个。</translation>
    </message>
</context>
<context>
    <name>WorkFile</name>
    <message>
        <source>&quot;%1&quot; already exists; it was left as it is.</source>
        <translation>“%1”已经存在，保持原样.</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;: there is no folder &quot;%2&quot;.</source>
        <translation>无法创建“%1”：没有文件夹“%2”.</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;: %2.</source>
        <translation>无法创建“%1”：%2.</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;: its work file &quot;%2&quot; keeps changing.</source>
        <translation>无法创建“%1”：它的工作文件“%2”一直在变化。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is in the way of the new file &quot;%2&quot;: it is not a work file of this program. Move it away.</source>
        <translation>“%1”挡住了新文件“%2”：它不是本程序的工作文件。请把它移走。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is being made by another program right now (its work file &quot;%2&quot; is in use); try again when it has finished.</source>
        <translation>另一个程序正在生成“%1”（它的工作文件“%2”正在使用中）；请等它完成后再试。</translation>
    </message>
    <message>
        <source>Writing &quot;%1&quot; failed: %2. Nothing was written.</source>
        <translation>写入“%1”失败：%2。没有写入任何内容。</translation>
    </message>
    <message>
        <source>a file of that name appeared meanwhile and was left as it is</source>
        <translation>其间出现了同名文件，已保持原样</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;: %2. Nothing was written.</source>
        <translation>无法创建“%1”：%2。没有写入任何内容.</translation>
    </message>
</context>
<context>
    <name>ledgerdb</name>
    <message>
        <source>Usage: ledgerdb COMMAND [ARGUMENTS]

Commands:
</source>
        <translation>用法：ledgerdb 命令 [参数]

命令：
</translation>
    </message>
    <message>
        <source>
A LEDGER is a ledger file, or pg:CONNECTION for the table &quot;AList&quot; on a
PostgreSQL server (CONNECTION: a libpq connection string or service, e.g.
pg:service=ledger); without one a command uses LEDGERDB.MDB in the working
directory. &quot;ledgerdb help COMMAND&quot; or &quot;ledgerdb COMMAND --help&quot; tells
more about a command; &quot;man ledgerdb&quot; tells all.

Options:
  -h, --help    show this help and exit
  --version     show the version and exit

Exit status: 0 when done, 1 when the command failed, 2 for wrong usage.
</source>
        <translation>
LEDGER（账本）是账本文件，或者 pg:CONNECTION，表示 PostgreSQL 服务器上的
&quot;AList&quot; 表（CONNECTION：libpq 连接字符串或服务名，例如 pg:service=ledger）；
不给出时，命令使用工作目录中的 LEDGERDB.MDB。
&quot;ledgerdb help 命令&quot; 或 &quot;ledgerdb 命令 --help&quot; 介绍一个命令；&quot;man ledgerdb&quot; 介绍全部。

选项：
  -h, --help    显示此帮助并退出
  --version     显示版本并退出

退出状态：0 表示完成，1 表示命令失败，2 表示用法错误。
</translation>
    </message>
    <message>
        <source>Usage: ledgerdb %1
Try &apos;ledgerdb help %2&apos; for more information.
</source>
        <translation>用法：ledgerdb %1
更多信息请运行 &apos;ledgerdb help %2&apos;。
</translation>
    </message>
    <message>
        <source>name one command</source>
        <translation>请只指明一个命令</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>未知命令“%1”</translation>
    </message>
    <message>
        <source>name a command</source>
        <translation>请指明一个命令</translation>
    </message>
</context>
</TS>
