<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AccessImportPanel</name>
    <message>
        <source>&quot;%1&quot; holds no table to import.</source>
        <translation>&quot;%1&quot; 中没有可导入的表.</translation>
    </message>
    <message>
        <source>The rows of a table of an Access database, each column of the ledger from the column chosen for it.</source>
        <translation>Access 数据库中一个表的各行；账本的每个字段取自为它选择的列。</translation>
    </message>
    <message>
        <source>&amp;Table:</source>
        <translation>表(&amp;T)：</translation>
    </message>
    <message>
        <source>Column of %1</source>
        <translation>%1 所取的列</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>（无）</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>行</translation>
    </message>
    <message>
        <source>Row %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
</context>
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
        <translation>已将 %2 的 %1备份到新的账本文件 %3
</translation>
    </message>
</context>
<context>
    <name>Balance</name>
    <message>
        <source>ID %1: Balance is %2, should be %3 (%4 + %5 - %6)
</source>
        <translation>ID %1：Balance 为 %2，应为 %3（%4 + %5 - %6）
</translation>
    </message>
    <message>
        <source>give one of --fix, --keep and --stop-keeping</source>
        <translation>请只给出 --fix、--keep 和 --stop-keeping 中的一个</translation>
    </message>
    <message>
        <source>the standard output</source>
        <translation>标准输出</translation>
    </message>
    <message>
        <source>All %1 balances of %2 are right
</source>
        <translation>%2 的全部 %1 个余额都正确
</translation>
    </message>
    <message>
        <source>Changed the balance of %1 of %2 entries in %3
</source>
        <translation>已改正 %3 中 %2 个条目里 %1 个条目的余额
</translation>
    </message>
    <message>
        <source>%1 of %2 balances of %3 are wrong; &quot;%4 --fix&quot; corrects them
</source>
        <translation>%3 的 %2 个余额中有 %1 个错误；&quot;%4 --fix&quot; 可改正它们
</translation>
    </message>
    <message>
        <source>The ledger keeps its balance itself from now on, and records every change of an entry in the table &quot;%1&quot;.
</source>
        <translation>账本从现在起自行维护余额，并把条目的每一次更改记录在表 &quot;%1&quot; 中。
</translation>
    </message>
    <message>
        <source>The ledger no longer keeps its balance itself nor records changes; what it recorded (%1) stays in the table &quot;%2&quot;.
</source>
        <translation>账本不再自行维护余额，也不再记录更改；已记录的内容（%1）保留在表 &quot;%2&quot; 中。
</translation>
    </message>
    <message>
        <source>The balance after the entry with ID %1 would be %2, more than an amount can hold.</source>
        <translation>ID 为 %1 的条目之后的余额将是 %2，超出了金额所能容纳的范围。</translation>
    </message>
    <message>
        <source>ID %1: Balance is empty, should be %3 (%4 + %5 - %6)
</source>
        <translation>ID %1：Balance 为空，应为 %3（%4 + %5 - %6）
</translation>
    </message>
    <message>
        <source>The ledger keeps its balance itself in today&apos;s form from now on, and goes on recording every change of an entry in the table &quot;%1&quot; (%2 so far).
</source>
        <translation>账本从现在起以当前的形式自行维护余额，并继续把条目的每一次更改记录在表 &quot;%1&quot; 中（到目前为止 %2）。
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
    <name>Command</name>
    <message>
        <source>write a consistent copy of a ledger to a new file</source>
        <translation>把账本的一致副本写到新文件</translation>
    </message>
    <message>
        <source>check the running balance, correct it, and keep it right</source>
        <translation>检查累计余额，改正它，并保持它正确</translation>
    </message>
    <message>
        <source>unknown option &quot;%1&quot;</source>
        <translation>未知选项“%1”</translation>
    </message>
    <message>
        <source>the option %1 takes no value</source>
        <translation>选项 %1 不带值</translation>
    </message>
    <message>
        <source>the option %1 needs a value</source>
        <translation>选项 %1 需要一个值</translation>
    </message>
    <message>
        <source>the option %1 is given twice</source>
        <translation>选项 %1 给出了两次</translation>
    </message>
    <message>
        <source>too few arguments</source>
        <translation>参数太少</translation>
    </message>
    <message>
        <source>too many arguments</source>
        <translation>参数太多</translation>
    </message>
    <message>
        <source>
A ledger is a file, or pg:CONNECTION for the table &quot;AList&quot; on a PostgreSQL
server (./pg:x for a file of that name). CONNECTION is a libpq connection
string or service, e.g. pg:service=ledger, and never holds a password: keep
that in ~/.pgpass, a service file or PGPASSWORD.
</source>
        <translation>
账本是一个文件，或者 pg:CONNECTION，表示 PostgreSQL 服务器上的 &quot;AList&quot; 表
（名为 pg:x 的文件写作 ./pg:x）。CONNECTION 是 libpq 连接字符串或服务名，
例如 pg:service=ledger，其中绝不包含密码：请把密码放在 ~/.pgpass、服务文件
或 PGPASSWORD 中。
</translation>
    </message>
    <message>
        <source>Usage: ledgerdb %1

%2%3</source>
        <translation>用法：ledgerdb %1

%2%3</translation>
    </message>
    <message>
        <source>ledgerdb: removed &quot;%1&quot;, the unfinished work of an earlier run that was stopped
</source>
        <translation>ledgerdb: 已删除 &quot;%1&quot;，这是先前一次被中止的运行留下的未完成的工作
</translation>
    </message>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n 个条目</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n changes</source>
        <translation>
            <numerusform>%n 项更改</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rows</source>
        <translation>
            <numerusform>%n 行</numerusform>
        </translation>
    </message>
    <message>
        <source>copy a ledger between a file and a server</source>
        <translation>在文件和服务器之间复制账本</translation>
    </message>
    <message>
        <source>Copies every entry of the ledger FROM into the new ledger TO, IDs kept,
in one transaction: TO is a new file, or a server&apos;s new or empty table;
later entries of TO are numbered past the highest ID copied. FROM and TO
are each a file or a server&apos;s table, either way. The entries go over as
they are read, one at a time. A new file is made as TO.ledgerdb-unfinished
and renamed to TO once complete; a copy that is stopped leaves no TO (on a
server: no table, or the empty table as it was), and the next copy to TO
removes the unfinished file.

A stored amount that is not an exact amount of at most two decimals, a
stored text that is not UTF-8, or an ID larger than TO can hold (a
server&apos;s ID column stops at 2147483647) stops the copy, naming the entry;
nothing is copied then.

TO keeps its balance itself (see &quot;ledgerdb help balance&quot;) when every
balance copied follows the rule; otherwise the balances are copied as they
are, and the tool says so.

Options:
  --replace-broken-text
                  copy bytes of a stored text that are not UTF-8 as U+FFFD,
                  instead of stopping
  -h, --help      show this help and exit
</source>
        <translation>在一个事务中把账本 FROM 的每个条目复制到新账本 TO，保留 ID：TO 是一个
新文件，或服务器上新建的或空的表；TO 以后的条目从复制的最大 ID 之后编号。
FROM 和 TO 各自可以是文件或服务器上的表，方向不限。条目边读边复制，一次
一个。新文件先以 TO.ledgerdb-unfinished 创建，完成后再改名为 TO；被中止
的复制不留下 TO（在服务器上：不留下表，或空表保持原样），下一次复制到 TO
时会删除未完成的文件。

存储的金额不是最多两位小数的精确金额、存储的文本不是 UTF-8，或 ID 超出
TO 所能容纳的范围（服务器的 ID 列最大为 2147483647）时，复制停止并指出
该条目；此时什么也不复制。

复制的每个余额都符合规则时，TO 自行维护余额（见 &quot;ledgerdb help
balance&quot;）；否则余额按原样复制，工具会说明这一点。

选项：
  --replace-broken-text
                  把存储的文本中不是 UTF-8 的字节复制为 U+FFFD，而不是
                  停止
  -h, --help      显示此帮助并退出
</translation>
    </message>
    <message>
        <source>make an empty ledger</source>
        <translation>创建空账本</translation>
    </message>
    <message>
        <source>Makes an empty ledger LEDGER (default: LEDGERDB.MDB in the working
directory): a new file, or the table &quot;AList&quot; on a server. An existing file
or table is never touched. The ledger keeps its balance itself and records
every change of an entry (see &quot;ledgerdb help balance&quot;).

Options:
  --database CONNECTION
                  the same as LEDGER pg:CONNECTION: the ledger&apos;s table on
                  a PostgreSQL server
  -h, --help      show this help and exit
</source>
        <translation>创建空账本 LEDGER（默认：工作目录中的 LEDGERDB.MDB）：一个新文件，或
服务器上的 &quot;AList&quot; 表。已有的文件或表绝不会被改动。该账本自行维护余额，
并记录条目的每一次更改（见 &quot;ledgerdb help balance&quot;）。

选项：
  --database CONNECTION
                  与 LEDGER pg:CONNECTION 相同：PostgreSQL 服务器上的
                  账本表
  -h, --help      显示此帮助并退出
</translation>
    </message>
    <message>
        <source>make a new ledger holding a few example entries</source>
        <translation>创建含有几个示例条目的新账本</translation>
    </message>
    <message>
        <source>Makes the new ledger LEDGER holding eight example entries, with Chinese
texts among them, in one transaction: a new file (an existing one is never
touched), or on a server the table &quot;AList&quot;, made when it is not there,
else it must hold no entries. A new ledger keeps its balance itself.

Options:
  --database CONNECTION
                  the same as LEDGER pg:CONNECTION: the ledger&apos;s table on
                  a PostgreSQL server
  -h, --help      show this help and exit
</source>
        <translation>在一个事务中创建含有八个示例条目（其中有中文文本）的新账本 LEDGER：
一个新文件（已有的文件绝不会被改动），或服务器上的 &quot;AList&quot; 表（没有时
创建，否则其中必须没有条目）。新账本自行维护余额。

选项：
  --database CONNECTION
                  与 LEDGER pg:CONNECTION 相同：PostgreSQL 服务器上的
                  账本表
  -h, --help      显示此帮助并退出
</translation>
    </message>
    <message>
        <source>write a ledger&apos;s entries as CSV</source>
        <translation>把账本的条目写成 CSV</translation>
    </message>
    <message>
        <source>Writes every entry of LEDGER (default: LEDGERDB.MDB in the working directory)
in ID order as CSV (RFC 4180, UTF-8, CRLF line ends) to the standard output,
or to FILE. The first line names the six fields: ID,TypeName,Income,Outcome,
Balance,ActName. Amounts are plain decimals with a point and two decimals
(1234.50); a text holding a comma, a quote or a line break is quoted; an
empty field is no value, &quot;&quot; an empty text. Texts are written exactly as
stored, also those that start with =, +, - or @, which a spreadsheet would
take for a formula (see --spreadsheet-safe). The ledger is only read, one
entry at a time.

Options:
  --output FILE   write to FILE, which must not exist yet (&quot;-&quot; is the
                  standard output). It is written as FILE.ledgerdb-unfinished
                  and renamed to FILE once complete; an export that is
                  stopped leaves no FILE, and the next export to FILE
                  removes the unfinished one.
  --spreadsheet-safe
                  put a &apos; before a text that starts with =, +, -, @, a tab
                  or a carriage return, so that a spreadsheet shows it
                  rather than runs it; such a file no longer imports the
                  same texts
  --replace-broken-text
                  write U+FFFD for bytes of a stored text that are not
                  UTF-8, instead of stopping
  -h, --help      show this help and exit

A stored amount that is not an exact amount of at most two decimals, or a
stored text that is not UTF-8, stops the export, naming the entry&apos;s ID;
with --output nothing is written then, to the standard output the entries
before it have been written.
</source>
        <translation>按 ID 顺序把 LEDGER（默认：工作目录中的 LEDGERDB.MDB）的每个条目以 CSV
（RFC 4180，UTF-8，CRLF 行尾）写到标准输出，或写到 FILE。第一行列出六个
字段：ID,TypeName,Income,Outcome,Balance,ActName。金额是带小数点和两位
小数的普通十进制数（1234.50）；含有逗号、引号或换行的文本加引号；空字段
表示没有值，&quot;&quot; 表示空文本。文本完全按存储的样子写出，以 =、+、- 或 @ 开头
的文本也是如此，尽管电子表格会把它们当作公式（见 --spreadsheet-safe）。
账本只被读取，一次一个条目。

选项：
  --output FILE   写到 FILE，它必须尚不存在（&quot;-&quot; 表示标准输出）。先写成
                  FILE.ledgerdb-unfinished，完成后改名为 FILE；被中止的
                  导出不留下 FILE，下一次导出到 FILE 时会删除未完成的文件。
  --spreadsheet-safe
                  在以 =、+、-、@、制表符或回车开头的文本前加一个 &apos;，
                  让电子表格显示它而不是执行它；这样的文件再导入时文本
                  不再相同
  --replace-broken-text
                  把存储的文本中不是 UTF-8 的字节写成 U+FFFD，而不是
                  停止
  -h, --help      显示此帮助并退出

存储的金额不是最多两位小数的精确金额，或存储的文本不是 UTF-8 时，导出
停止，并指出该条目的 ID；使用 --output 时此时什么也不写出，写到标准输出
时其前面的条目已经写出。
</translation>
    </message>
    <message>
        <source>add the entries of a CSV file to a ledger</source>
        <translation>把 CSV 文件中的条目添加到账本</translation>
    </message>
    <message>
        <source>list the changes a ledger recorded, or forget old ones</source>
        <translation>列出账本记录的更改，或忘记旧的更改</translation>
    </message>
    <message>
        <source>copy a ledger kept in a Microsoft Access (Jet) file into a new ledger</source>
        <translation>把保存在 Microsoft Access (Jet) 文件中的账本复制到新账本</translation>
    </message>
    <message>
        <source>undo recorded changes of entries</source>
        <translation>撤销已记录的条目更改</translation>
    </message>
    <message>
        <source>Undoes the changes CHANGE... (their numbers, as &quot;ledgerdb history&quot; lists
them) of LEDGER (default: LEDGERDB.MDB in the working directory), newest
first, all in one transaction: an entry a change added is deleted again, an
entry it changed gets back what it held before, and an entry it deleted
comes back with its own ID. The balances follow by themselves, and the
ledger records the restore as it records any change.

Nothing is restored when a change is not in the history, when its entry
was changed again since by a change not named with it, or when the entry
no longer holds what the change left in it (or, for a deleted entry, when
an entry with its ID is there again). A LEDGER that is a number must be
written as a path (./12).

Options:
  -h, --help      show this help and exit
</source>
        <translation>在一个事务中撤销 LEDGER（默认：工作目录中的 LEDGERDB.MDB）的更改
CHANGE...（它们的编号，即 &quot;ledgerdb history&quot; 列出的编号），最新的在前：
更改添加的条目被再次删除，更改修改过的条目恢复原来的内容，更改删除的
条目以原来的 ID 回来。余额自动随之更新，账本像记录任何更改一样记录这次
恢复。

以下情况什么也不恢复：某项更改不在历史中；其条目此后又被一项未一同列出
的更改修改过；或条目已不再是该更改留下的内容（对于被删除的条目：已有同
ID 的条目回来了）。是数字的 LEDGER 必须写成路径（./12）。

选项：
  -h, --help      显示此帮助并退出
</translation>
    </message>
    <message>
        <source>Lists the changes of entries that LEDGER (default: LEDGERDB.MDB in the
working directory) recorded while it kept its balance, newest first: each
with its number, its time (local time), the entry&apos;s ID, and what the entry
held before and after. &quot;ledgerdb restore&quot; undoes a change by its number.

Each change takes about 100 bytes of the ledger, whichever program made it.

Options:
  --id ID         list only the changes of the entry with the ID ID
  --prune BEFORE  forget the changes made before BEFORE, a day (2024-05-01)
                  or a day and a time (&quot;2024-05-01 14:30&quot;), in local time;
                  they can no longer be restored then. A time the clock
                  skipped, when it was put forward, is taken as the moment
                  it jumped, and the command says so.
  -h, --help      show this help and exit
</source>
        <translation>列出 LEDGER（默认：工作目录中的 LEDGERDB.MDB）在自行维护余额期间记录的
条目更改，最新的在前：每项更改带有编号、时间（本地时间）、条目的 ID，
以及条目更改前后的内容。&quot;ledgerdb restore&quot; 按编号撤销一项更改。

无论由哪个程序造成，每项更改约占账本 100 字节。

选项：
  --id ID         只列出 ID 为 ID 的条目的更改
  --prune BEFORE  忘记 BEFORE 之前的更改，BEFORE 是日期（2024-05-01）
                  或日期加时间（&quot;2024-05-01 14:30&quot;），按本地时间；
                  这些更改此后无法再恢复。时钟拨快时跳过的时间按时钟
                  跳过的那一刻计算，命令会说明这一点。
  -h, --help      显示此帮助并退出
</translation>
    </message>
    <message>
        <source>.</source>
        <comment>the full stop that ends a sentence</comment>
        <translation>。</translation>
    </message>
    <message>
        <source>Writes a copy of LEDGER (default: LEDGERDB.MDB in the working directory) to
the new file TO. The copy is the ledger as it was at one moment, even while
other programs go on writing to it: a ledger file is copied whole, with what
keeping its balance adds and the history, by SQLite&apos;s online backup, and
its entries are counted in the copy, every page of their table read back;
a ledger on a server becomes a ledger file as &quot;ledgerdb copy&quot; makes one,
every entry checked. An existing file is never written over, and when
anything fails nothing of the copy is left.

Options:
  --check         also read the whole copy of a ledger file back and check
                  it with SQLite&apos;s quick_check (every table and index):
                  about as long again; it finds damage the ledger had
  -h, --help      show this help and exit
</source>
        <translation>把 LEDGER（默认：工作目录中的 LEDGERDB.MDB）的副本写到新文件 TO。副本是
账本在某一时刻的样子，即使其他程序仍在写入它：账本文件通过 SQLite 的在线
备份整体复制（包括维护余额所加的内容和更改历史），并在副本中清点条目，条目
所在表的每一页都会被读回；服务器上的账本则成为一个账本文件，与
&quot;ledgerdb copy&quot; 创建的一样，每个条目都经过检查。已有的文件绝不会被覆盖，
任何一步失败时都不留下副本的任何部分。

选项：
  --check         另外把账本文件的整个副本读回，并用 SQLite 的 quick_check
                  检查它（每个表和索引）：大约再花同样长的时间；它能发现
                  账本本身已有的损坏
  -h, --help      显示此帮助并退出
</translation>
    </message>
    <message numerus="yes">
        <source>%n lines</source>
        <translation>
            <numerusform>%n 行</numerusform>
        </translation>
    </message>
    <message>
        <source>Walks the entries of LEDGER (default: LEDGERDB.MDB in the working directory)
in ID order and reports each entry whose Balance is not the balance before it
plus its Income minus its Outcome. Amounts are added exactly; an empty amount
counts as 0, and the first entry starts from 0. The balance before an entry
is the one the previous entry should have, so a wrong balance is reported
once and the report lists exactly what --fix changes. The last line says
whether the ledger keeps its balance itself.

A ledger that keeps its balance has triggers (in a file) or trigger
functions (on a server) that set every balance whenever any program adds,
changes or deletes an entry, and it records every change of an entry in a
table of its own (&quot;ledgerdb history&quot; lists them). What would get past
them is refused: replacing an entry by REPLACE, changing its ID (rowid), an
amount that is not one, TRUNCATE. Ledgers that ledgerdb makes keep their
balance; one made elsewhere only after --keep. One an earlier ledgerdb
made keeps it in an older form, as the last line says; --keep brings it up
to date, keeping what it recorded.

A large change by another program: a server does the balance work once
for each statement, but in a file every entry a statement changes or
deletes moves every later balance (deleting the first 100 of 1,000,000
entries takes about a minute, deleting them all hours). For such a change
to a file run &quot;ledgerdb balance --stop-keeping&quot;, then the change, then
&quot;ledgerdb balance --keep&quot;: seconds, but the change is not recorded.

Options:
  --fix           rewrite the wrong balances, all in one transaction, and
                  report what changed. When another program holds the
                  ledger&apos;s write lock this fails at once (after a second)
                  and changes nothing; so does a balance --fix that is
                  stopped, or whose report cannot be written.
  --keep          what --fix does, and the ledger keeps its balance itself
                  from then on and records every change, in the same
                  transaction
  --stop-keeping  the ledger no longer keeps its balance nor records
                  changes; what it recorded stays
  -h, --help      show this help and exit

Exit status: 0 when every balance is right or was fixed, 1 when some are
wrong (without --fix or --keep) or the command failed, 2 for wrong usage,
3 when done but its report could not be written (see &quot;ledgerdb --help&quot;).
</source>
        <translation>按 ID 顺序逐一检查 LEDGER（默认：工作目录中的 LEDGERDB.MDB）的条目，
报告每个 Balance 不等于“前一余额加本条 Income 减本条 Outcome”的条目。
金额精确相加；空金额算作 0，第一个条目从 0 开始。一个条目之前的余额是
前一个条目应有的余额，因此一个错误的余额只报告一次，报告列出的正是
--fix 要改动的内容。最后一行说明账本是否自行维护余额。

自行维护余额的账本带有触发器（文件中）或触发器函数（服务器上），每当
任何程序添加、修改或删除条目时就设定每个余额，并把条目的每一次更改记录
在它自己的一张表中（&quot;ledgerdb history&quot; 列出这些更改）。会绕过它们的操作
都会被拒绝：用 REPLACE 替换条目、修改条目的 ID（rowid）、不是金额的金额、
TRUNCATE。ledgerdb 创建的账本自行维护余额；在别处创建的账本要在 --keep
之后才会。由旧版 ledgerdb 创建的账本以旧形式维护余额，最后一行会说明这一
点；--keep 会把它更新为当前形式，已记录的内容保留不变。

其他程序的大批修改：服务器每条语句只做一次余额工作，但在文件中，一条语句
修改或删除的每个条目都会移动其后的每个余额（删除 1,000,000 个条目中的前
100 个约需一分钟，全部删除则需数小时）。要对文件做这样的修改，先运行
&quot;ledgerdb balance --stop-keeping&quot;，再进行修改，然后运行 &quot;ledgerdb balance
--keep&quot;：只需几秒，但这次修改不会被记录。

选项：
  --fix           在一个事务中改写错误的余额，并报告改动了什么。若另一个
                  程序持有账本的写锁，本命令立即（一秒后）失败，不做任何
                  改动；被中止或报告无法写出的 balance --fix 也是如此。
  --keep          做 --fix 所做的事，并在同一事务中让账本从此自行维护
                  余额、记录每一次更改
  --stop-keeping  账本不再自行维护余额，也不再记录更改；已记录的内容保留
  -h, --help      显示此帮助并退出

退出状态：0 表示每个余额都正确或已改正，1 表示有余额错误（未用 --fix 或
--keep）或命令失败，2 表示用法错误，3 表示已完成但报告无法写出（见
&quot;ledgerdb --help&quot;）。
</translation>
    </message>
    <message>
        <source>Reads the entries of the CSV file FILE (&quot;-&quot; for the standard input) into
LEDGER (default: LEDGERDB.MDB in the working directory): a file as &quot;ledgerdb
export&quot; writes them, or a bank&apos;s or a spreadsheet&apos;s, read with the options
below, which --guess finds. CRLF and LF line ends and a byte order mark are
accepted.

Into a ledger that does not exist yet (no file; on a server, no table), or
one without entries, the entries keep their IDs (an empty ID is numbered by
the database, and later entries are numbered past the highest). To a ledger
that has entries they are added with new IDs from the database, leaving out
those it holds already (see --keep-duplicates).

Entries added to a ledger that keeps its balance get their balances from
it. Into a new ledger, or an empty one that kept its balance, an entry that
brings no balance (FILE has no Balance column, or it is empty) gets the
ledger&apos;s, and the ledger keeps its balance itself (see &quot;ledgerdb help
balance&quot;); only when a balance FILE brings does not follow the rule are
all of them kept as they are in FILE, the ledger does not keep its
balance, and the tool says so.

Every value is checked as the window checks what is typed: texts of at most
50 UTF-16 code units (an emoji counts two), amounts of at most 8 digits
before the point and 2 after. A bad line is reported with its number, the
reason and the option that reads it where one does, and then nothing of the
file is imported: the entries are stored as they are read, all in one
transaction, which a bad line undoes. A new ledger file is made as
LEDGER.ledgerdb-unfinished and renamed once complete; an import that is
stopped leaves no LEDGER, and the next import to it removes the unfinished
one.

The first line (after --skip) is the header. Without --columns, --amount or
--name it must name the six fields in any order, and nothing else. With
them, each field takes the column named for it, else the column named as
the field, else it stays empty; other columns are left out, and texts lose
the blanks at their ends, runs of blanks inside becoming one. With Income
and Outcome in columns of their own and no TypeName column, the type is the
one of the amount that is filled (a zero in the other counts as none); a
line that fills both is refused. A line that gives no amount is refused
(see --skip-incomplete); lines of nothing but blanks and delimiters are
passed over.

Options:
  --guess         print the options that read FILE, guessed from its first
                  megabyte, as a command line to run or change (quoted for a
                  POSIX shell), with the guesses it is not sure of; import
                  nothing. --encoding, --delimiter, --skip and --decimal
                  given with it stand, the rest is guessed to fit them, and
                  --columns, --amount and --name given replace the guess of
                  the columns
  --columns FIELD=COLUMN,...
                  the columns that give the ledger&apos;s fields, by their name
                  in the header (without regard to case) or their number
                  from 1, e.g. --columns Balance=Saldo,ActName=4; FIELD=
                  with no column leaves the field empty; one column gives
                  one field
  --amount COLUMN one signed amount: positive or zero goes into Income with
                  TypeName &quot;Income&quot;, negative into Outcome without its sign
                  with TypeName &quot;Outcome&quot;
  --negate        the amount of --amount is positive for money going out
  --name COLUMNS  the columns, separated by blanks, whose texts are joined
                  by a blank into ActName, e.g. --name &quot;Date Memo&quot; (a name
                  holding blanks in double quotes); empty ones are left out
  --truncate      cut texts longer than 50 characters to 50 instead of
                  refusing their line
  --decimal point|comma
                  the decimal mark of amounts (default: point); the other
                  mark may separate thousands: 1,234.50 or 1.234,50
  --delimiter D   what separates the fields: comma (default), semicolon,
                  tab, any other one character, or auto for whichever of
                  comma, semicolon and tab the header holds most of
  --encoding NAME the file&apos;s encoding when it starts without a byte order
                  mark: UTF-8 (default), windows-1252, GB18030, UTF-16LE,
                  ISO-8859-15 or any other that ICU converts (UTF-16 and
                  UTF-32 themselves need the mark, which decides whatever
                  NAME says); bytes the encoding leaves undefined are
                  refused
  --skip N        skip the first N lines, empty ones too: what a bank
                  writes above the header; lines are still counted from
                  the file&apos;s first
  --skip-incomplete
                  leave out the lines that give no amount (a bank&apos;s
                  &quot;Beginning balance&quot;, a total below the entries) and list
                  them, instead of refusing the file
  --keep-duplicates
                  add every entry to a ledger with entries; without it an
                  entry like one the ledger holds (the same TypeName,
                  Income, Outcome and ActName) is left out, counted (two
                  like entries of FILE and one of the ledger add one), and
                  the lines left out are listed
  --dry-run       show the first 10 entries as they would be stored, with
                  the balances the ledger will give them (those the ledger
                  holds already marked with *), and how many there are;
                  write nothing
  -h, --help      show this help and exit

Example, a German bank&apos;s file with five lines above the header (account
details and an empty line), as &quot;ledgerdb import-csv umsaetze.csv --guess&quot;
prints it:
  ledgerdb import-csv umsaetze.csv --encoding windows-1252 \
      --delimiter semicolon --skip 5 --decimal comma --amount &apos;Betrag (EUR)&apos; \
      --name &apos;Buchungstag &quot;Auftraggeber / Begünstigter&quot; Verwendungszweck&apos; \
      --truncate
</source>
        <translation>把 CSV 文件 FILE（&quot;-&quot; 表示标准输入）中的条目读入 LEDGER（默认：工作目录
中的 LEDGERDB.MDB）：可以是 &quot;ledgerdb export&quot; 写出的文件，也可以是银行或
电子表格的文件，用下面的选项读取，--guess 会找出这些选项。接受 CRLF 和 LF
行尾以及字节顺序标记。

导入到尚不存在的账本（没有文件；在服务器上：没有表）或没有条目的账本时，
条目保留它们的 ID（空 ID 由数据库编号，以后的条目从最大 ID 之后编号）。
导入到已有条目的账本时，条目以数据库给出的新 ID 添加，账本中已有的条目
略过（见 --keep-duplicates）。

添加到自行维护余额的账本的条目由账本给出余额。导入到新账本或原先自行维护
余额的空账本时，没有给出余额的条目（FILE 没有 Balance 列，或该列为空）由
账本给出余额，账本自行维护余额（见 &quot;ledgerdb help balance&quot;）；只有 FILE
给出的余额不符合规则时，所有余额才按 FILE 中的样子保留，账本不自行维护
余额，工具会说明这一点。

每个值都像窗口检查输入那样检查：文本最多 50 个 UTF-16 代码单元（一个表情
符号算两个），金额小数点前最多 8 位、小数点后最多 2 位。出错的行会连同
行号、原因以及能读它的选项（如果有）一起报告，此时文件中的任何内容都不
导入：条目边读边存储，全部在一个事务中，出错的行会撤销这个事务。新账本
文件先以 LEDGER.ledgerdb-unfinished 创建，完成后再改名；被中止的导入不
留下 LEDGER，下一次导入到它时会删除未完成的文件。

第一行（--skip 之后）是表头。不用 --columns、--amount 或 --name 时，表头
必须以任意顺序列出六个字段，不能有别的。使用它们时，每个字段取为它指明的
列，否则取与字段同名的列，否则留空；其他列不用，文本去掉两端的空白，中间
连续的空白变为一个。Income 和 Outcome 各在一列、又没有 TypeName 列时，
类型取有金额的那一个（另一列中的零算作没有金额）；两列都有金额的行会被
拒绝。没有金额的行会被拒绝（见 --skip-incomplete）；只有空白和分隔符的行
会略过。

选项：
  --guess         从 FILE 的前 1 MB 猜出能读它的选项，作为可以运行或修改的
                  命令行打印出来（按 POSIX shell 的规则加引号），并指出没有
                  把握的猜测；什么也不导入。同时给出的 --encoding、
                  --delimiter、--skip 和 --decimal 保持不变，其余的按它们
                  来猜；同时给出的 --columns、--amount 和 --name 代替对列的
                  猜测
  --columns FIELD=COLUMN,...
                  给出账本字段的列，用表头中的名称（不分大小写）或从 1
                  开始的序号指明，例如 --columns Balance=Saldo,ActName=4；
                  FIELD= 后不写列则该字段留空；一列只能给一个字段
  --amount COLUMN 一个带符号的金额：正数或零记入 Income，TypeName 为
                  &quot;Income&quot;；负数去掉符号记入 Outcome，TypeName 为 &quot;Outcome&quot;
  --negate        --amount 的金额对支出的钱为正
  --name COLUMNS  用空白分隔的若干列，它们的文本以一个空格连接成 ActName，
                  例如 --name &quot;Date Memo&quot;（含空白的列名放在双引号中）；
                  空的文本略去
  --truncate      把超过 50 个字符的文本截断为 50 个，而不是拒绝该行
  --decimal point|comma
                  金额的小数点符号（默认：point）；另一个符号可以分隔
                  千位：1,234.50 或 1.234,50
  --delimiter D   字段的分隔符：comma（默认）、semicolon、tab、其他任意
                  单个字符，或 auto：取表头中 comma、semicolon 和 tab 里
                  出现最多的那个
  --encoding NAME 文件不以字节顺序标记开头时的编码：UTF-8（默认）、
                  windows-1252、GB18030、UTF-16LE、ISO-8859-15 或 ICU 能
                  转换的任何其他编码（UTF-16 和 UTF-32 本身需要标记，标记
                  优先于 NAME）；编码中没有定义的字节会被拒绝
  --skip N        跳过前 N 行（空行也算）：银行写在表头上方的内容；
                  行号仍从文件的第一行算起
  --skip-incomplete
                  略过没有金额的行（银行的&quot;期初余额&quot;行、条目下方的合计行）
                  并列出它们，而不是拒绝整个文件
  --keep-duplicates
                  把每个条目都添加到已有条目的账本中；不用此选项时，与账本
                  中某个条目相同的条目（TypeName、Income、Outcome 和 ActName
                  都相同）会被略过，按个数计算（FILE 中两个相同的条目、账本
                  中一个，就添加一个），并列出略过的行
  --dry-run       显示前 10 个条目存储后的样子，连同账本将给它们的余额
                  （账本中已有的标上 *），以及条目总数；什么也不写
  -h, --help      显示此帮助并退出

示例，一家德国银行的文件，表头上方有五行（账户信息和一个空行），
&quot;ledgerdb import-csv umsaetze.csv --guess&quot; 打印出的样子：
  ledgerdb import-csv umsaetze.csv --encoding windows-1252 \
      --delimiter semicolon --skip 5 --decimal comma --amount &apos;Betrag (EUR)&apos; \
      --name &apos;Buchungstag &quot;Auftraggeber / Begünstigter&quot; Verwendungszweck&apos; \
      --truncate
</translation>
    </message>
    <message>
        <source>Reads the table &quot;AList&quot; of the Microsoft Access database OLD.MDB (Jet 3 of
Access 97 or Jet 4 of Access 2000 to 2003, through libmdb) and writes its
rows to the new ledger NEW: a new file, or on a server the table &quot;AList&quot;,
made when it is not there, else it must hold no entries. Without NEW the
ledger is LEDGERDB.MDB beside OLD.MDB, made only when there is no such file
yet. An existing file is never written over, and OLD.MDB is only read: it is
left exactly as it was.

The six fields ID, TypeName, Income, Outcome, Balance and ActName are found
by name, without regard to case, and checked as the window checks its table:
ID must be a whole-number column (an auto-number, Long Integer, Integer or
Byte), the texts Text columns, the amounts Currency, Decimal, Double or
Single columns. Every row keeps its ID.

Amounts are copied exactly: Currency and Decimal values are exact decimals,
and a Double or Single is taken as the shortest decimal that is the same
binary number (the 0.1 a Double holds is 0.10). A value that does not fit
the ledger -- more than 8 digits before the point or 2 after it, a text
longer than 50 characters -- stops the import, naming the row by its ID.
All rows are written in one transaction and their number is checked
against the table&apos;s own count; when anything fails nothing is left behind,
neither a file nor a table. A new file is made as NEW.ledgerdb-unfinished
and renamed once complete; the next import to NEW removes one that an
import stopped midway left.
The new ledger keeps its balance itself (see &quot;ledgerdb help balance&quot;),
giving a row without a balance the ledger&apos;s, when every balance the rows
bring follows the rule; otherwise every balance is copied as it is, and
the tool says so.

Options:
  --table NAME    read the table NAME instead of &quot;AList&quot;
  --columns FIELD=COLUMN,...
                  the columns that stand for the ledger&apos;s fields, e.g.
                  --columns ID=Nr,ActName=Text; a field not named is looked
                  for under its own name; FIELD= with no column leaves the
                  field empty (for ID: the entries are numbered from 1)
  -h, --help      show this help and exit
</source>
        <translation>读取 Microsoft Access 数据库 OLD.MDB（Access 97 的 Jet 3，或 Access 2000 到
2003 的 Jet 4，通过 libmdb 读取）的 &quot;AList&quot; 表，把其中的行写入新账本 NEW：
一个新文件，或服务器上的 &quot;AList&quot; 表（没有时创建，否则其中必须没有条目）。
不给出 NEW 时，账本是 OLD.MDB 旁边的 LEDGERDB.MDB，只在还没有这个文件时
创建。已有的文件绝不会被覆盖，OLD.MDB 只被读取：它保持原样，丝毫不变。

ID、TypeName、Income、Outcome、Balance 和 ActName 六个字段按名称查找（不分
大小写），并像窗口检查它的表那样检查：ID 必须是整数列（自动编号、长整型、
整型或字节），文本必须是文本列，金额必须是货币、小数、双精度或单精度列。
每一行都保留它的 ID。

金额精确复制：货币和小数值是精确的十进制数，双精度或单精度数取为表示同一
二进制数的最短十进制数（双精度数保存的 0.1 即 0.10）。不适合账本的值
——小数点前超过 8 位或小数点后超过 2 位的金额，超过 50 个字符的文本——会
停止导入，并按 ID 指出该行。所有行在一个事务中写入，其数目与表自己的计数
核对；任何一步失败时都不留下任何东西，既无文件也无表。新文件先以
NEW.ledgerdb-unfinished 创建，完成后再改名；下一次导入到 NEW 时会删除中途
被中止的导入留下的文件。
行带来的余额都符合规则时，新账本自行维护余额（见 &quot;ledgerdb help
balance&quot;），没有余额的行由账本给出余额；否则每个余额都按原样复制，工具会
说明这一点。

选项：
  --table NAME    读取表 NAME，而不是 &quot;AList&quot;
  --columns FIELD=COLUMN,...
                  代表账本字段的列，例如 --columns ID=Nr,ActName=Text；
                  未指明的字段按其自己的名称查找；FIELD= 后不写列则该
                  字段留空（对 ID：条目从 1 开始编号）
  -h, --help      显示此帮助并退出
</translation>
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
        <source>FILE</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>--import needs the file to import, for example --import statement.csv.</source>
        <translation>--import 需要要导入的文件，例如 --import statement.csv.</translation>
    </message>
    <message>
        <source>Unknown command-line argument %1. The program takes --database followed by a server&apos;s connection string or service, and --import followed by a file to import; &quot;Project1 --help&quot; tells more.</source>
        <translation>未知的命令行参数 %1。本程序接受 --database 加服务器的连接字符串或服务名，以及 --import 加要导入的文件；详见 &quot;Project1 --help&quot;.</translation>
    </message>
    <message>
        <source>--import takes one file; drop more on the window to import them one after another.</source>
        <translation>--import 只接受一个文件；要导入多个文件，请把它们拖放到窗口上，程序会逐个导入.</translation>
    </message>
    <message>
        <source>Open the import dialog for FILE over the window: a bank&apos;s or a spreadsheet&apos;s CSV file, or an old ledger in a Microsoft Access file.</source>
        <translation>在窗口上打开 FILE 的导入对话框：FILE 是银行或电子表格导出的 CSV 文件，或 Microsoft Access 文件中的旧账本。</translation>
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
    <name>Copy</name>
    <message>
        <source>Copied %1 from %2 to %3
</source>
        <translation>已把 %1从 %2 复制到 %3
</translation>
    </message>
</context>
<context>
    <name>Create</name>
    <message>
        <source>name a file or --database, not both</source>
        <translation>请指明文件或 --database，不要同时给出</translation>
    </message>
    <message>
        <source>--database needs a connection string</source>
        <translation>--database 需要一个连接字符串</translation>
    </message>
    <message>
        <source>Made the empty ledger %1
</source>
        <translation>已创建空账本 %1
</translation>
    </message>
    <message>
        <source>name the new ledger: a file, pg:CONNECTION or --database CONNECTION</source>
        <translation>请指明新账本：文件、pg:CONNECTION 或 --database CONNECTION</translation>
    </message>
    <message>
        <source>Made the example ledger %1 with %2
</source>
        <translation>已创建含有 %2的示例账本 %1
</translation>
    </message>
</context>
<context>
    <name>Csv</name>
    <message>
        <source>Reading %1 failed: %2.</source>
        <translation>读取 %1 失败：%2。</translation>
    </message>
    <message>
        <source>a record longer than %1 MB, which no ledger entry is (is a quote never closed?)</source>
        <translation>一条记录超过 %1 MB，没有哪个账本条目有这么长（是否有引号没有闭合？）</translation>
    </message>
    <message>
        <source>a quoted field is never closed</source>
        <translation>带引号的字段没有闭合</translation>
    </message>
    <message>
        <source>text follows the closing quote of a field</source>
        <translation>字段的闭合引号后面还有文本</translation>
    </message>
    <message>
        <source>a quote in a field that does not start with one</source>
        <translation>不以引号开头的字段中有引号</translation>
    </message>
    <message>
        <source>a carriage return without a line feed</source>
        <translation>回车后面没有换行</translation>
    </message>
    <message>
        <source>the text is not UTF-8</source>
        <translation>文本不是 UTF-8</translation>
    </message>
    <message>
        <source>nothing follows the %1 skipped above the header</source>
        <translation>跳过表头上方的%1之后，没有任何内容</translation>
    </message>
    <message>
        <source>line</source>
        <translation> 1 行</translation>
    </message>
    <message>
        <source>%1 lines</source>
        <translation> %1 行</translation>
    </message>
    <message>
        <source>the header holds two of comma, semicolon and tab equally often</source>
        <translation>表头中 comma、semicolon 和 tab 有两种出现得一样多</translation>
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
</context>
<context>
    <name>CsvEntryMap</name>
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
        <source>%1 fields where the header has %2</source>
        <translation>有 %1 个字段，而表头有 %2 个</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number.</source>
        <translation>“%1”不是数字。</translation>
    </message>
    <message>
        <source>the amount is empty.</source>
        <translation>金额为空。</translation>
    </message>
    <message>
        <source>the amount and %1 both take column %2 (%3)</source>
        <translation>金额和 %1 用的是同一列：第 %2 列（%3）</translation>
    </message>
    <message>
        <source>%1 and %2 both take column %3 (%4)</source>
        <translation>%1 和 %2 用的是同一列：第 %3 列（%4）</translation>
    </message>
    <message>
        <source>the header has no column %1; it has %2 (%3)</source>
        <translation>表头没有第 %1 列；它有 %2 列（%3）</translation>
    </message>
    <message>
        <source>the header has no column &quot;%1&quot;; it has %2</source>
        <translation>表头没有列“%1”；它有 %2</translation>
    </message>
    <message>
        <source>the header has &quot;%1&quot; as columns %2 and %3</source>
        <translation>表头的第 %2 列和第 %3 列都是“%1”</translation>
    </message>
    <message>
        <source>no column gives an amount</source>
        <translation>没有列给出金额</translation>
    </message>
    <message>
        <source>Income and Outcome are both empty.</source>
        <translation>Income 和 Outcome 都为空。</translation>
    </message>
    <message>
        <source>Income and Outcome both hold an amount, so its TypeName is not known</source>
        <translation>Income 和 Outcome 都有金额，所以不知道它的 TypeName</translation>
    </message>
</context>
<context>
    <name>CsvEntryReader</name>
    <message>
        <source>the file is empty; it needs at least a header of the six fields</source>
        <translation>文件是空的；它至少需要列出六个字段的表头</translation>
    </message>
    <message>
        <source>the ID %1 is already on line %2</source>
        <translation>ID %1 已经出现在第 %2 行</translation>
    </message>
    <message>
        <source>the ID %1 is already on an earlier line</source>
        <translation>ID %1 已经出现在前面的某一行</translation>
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
    <name>CsvImportPanel</name>
    <message>
        <source>Cannot read &quot;%1&quot;: %2.</source>
        <translation>无法读取“%1”：%2。</translation>
    </message>
    <message>
        <source>column %1</source>
        <translation>第 %1 列</translation>
    </message>
    <message>
        <source>%1 (column %2)</source>
        <translation>%1（第 %2 列）</translation>
    </message>
    <message>
        <source>it holds no lines to import</source>
        <translation>其中没有可导入的行</translation>
    </message>
    <message>
        <source>comma ,</source>
        <translation>逗号 ,</translation>
    </message>
    <message>
        <source>semicolon ;</source>
        <translation>分号 ;</translation>
    </message>
    <message>
        <source>tab</source>
        <translation>制表符</translation>
    </message>
    <message>
        <source>vertical bar |</source>
        <translation>竖线 |</translation>
    </message>
    <message>
        <source>point: 1,234.50</source>
        <translation>小数点：1,234.50</translation>
    </message>
    <message>
        <source>comma: 1.234,50</source>
        <translation>逗号：1.234,50</translation>
    </message>
    <message>
        <source>one signed column</source>
        <translation>一列带正负号的金额</translation>
    </message>
    <message>
        <source>income and outcome apart</source>
        <translation>收入和支出分列</translation>
    </message>
    <message>
        <source>Positive amounts are money &amp;going out</source>
        <translation>正数金额表示支出(&amp;G)</translation>
    </message>
    <message>
        <source>C&amp;ut longer names to %1 characters</source>
        <translation>把过长的名称截短到 %1 个字符(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Encoding:</source>
        <translation>编码(&amp;E)：</translation>
    </message>
    <message>
        <source>&amp;Delimiter:</source>
        <translation>分隔符(&amp;D)：</translation>
    </message>
    <message>
        <source>&amp;Lines above the header:</source>
        <translation>表头上方的行数(&amp;L)：</translation>
    </message>
    <message>
        <source>Decimal &amp;separator:</source>
        <translation>小数分隔符(&amp;S)：</translation>
    </message>
    <message>
        <source>&amp;Amount:</source>
        <translation>金额(&amp;A)：</translation>
    </message>
    <message>
        <source>&amp;Column:</source>
        <translation>列(&amp;C)：</translation>
    </message>
    <message>
        <source>Inco&amp;me:</source>
        <translation>收入(&amp;M)：</translation>
    </message>
    <message>
        <source>&amp;Outcome:</source>
        <translation>支出(&amp;O)：</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>名称(&amp;N)：</translation>
    </message>
    <message>
        <source>Lines above the header</source>
        <translation>表头上方的行数</translation>
    </message>
    <message>
        <source>Column of the signed amount</source>
        <translation>带正负号金额所在的列</translation>
    </message>
    <message>
        <source>Column of the income</source>
        <translation>收入所在的列</translation>
    </message>
    <message>
        <source>Column of the outcome</source>
        <translation>支出所在的列</translation>
    </message>
    <message>
        <source>The columns joined into the name of each entry, in this order: tick them with Space.</source>
        <translation>按此顺序拼接成每个条目名称的列：用空格键勾选。</translation>
    </message>
    <message>
        <source>Guessed without certainty: check it.</source>
        <translation>这是没有把握的推测：请检查。</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>（无）</translation>
    </message>
    <message>
        <source>The file starts with a byte order mark, which says its encoding.</source>
        <translation>文件以字节顺序标记开头，它说明了文件的编码。</translation>
    </message>
    <message>
        <source>The file is a ledger&apos;s own export: its columns are the ledger&apos;s fields.</source>
        <translation>这是账本自己导出的文件：它的列就是账本的字段。</translation>
    </message>
    <message>
        <source>Read as the last file with this header was.</source>
        <translation>按上一个相同表头的文件的方式读取。</translation>
    </message>
    <message>
        <source>Guessed from the file; the guesses in bold are not certain: check them.</source>
        <translation>根据文件推测；粗体的推测没有把握：请检查。</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>行</translation>
    </message>
</context>
<context>
    <name>CsvProblems</name>
    <message>
        <source>%1; say its encoding with --encoding (--encoding %2 reads this file)</source>
        <translation>%1；请用 --encoding 指明它的编码（--encoding %2 能读这个文件）</translation>
    </message>
    <message>
        <source>%1; say its encoding with --encoding</source>
        <translation>%1；请用 --encoding 指明它的编码</translation>
    </message>
    <message>
        <source>%1 --decimal %2 reads it.</source>
        <translation>%1 --decimal %2 能读它。</translation>
    </message>
    <message>
        <source>%1; say which separates its fields with --delimiter</source>
        <translation>%1；请用 --delimiter 指明用哪个分隔字段</translation>
    </message>
    <message>
        <source>%1 --truncate cuts such texts to %2.</source>
        <translation>%1 --truncate 会把这样的文本截断为 %2 个字符。</translation>
    </message>
    <message>
        <source>%1 --skip-incomplete leaves out such lines.</source>
        <translation>%1 --skip-incomplete 会略过这样的行。</translation>
    </message>
    <message>
        <source>%1; name the one meant by its number</source>
        <translation>%1；请用序号指明要用哪一列</translation>
    </message>
    <message>
        <source>%1; say which column it is with --columns</source>
        <translation>%1；请用 --columns 指明是哪一列</translation>
    </message>
    <message>
        <source>%1: name a signed one with --amount COLUMN, or Income and Outcome with --columns</source>
        <translation>%1：请用 --amount 列 指明带符号的金额列，或用 --columns 指明 Income 和 Outcome</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>%1; --skip-incomplete leaves out such lines</source>
        <translation>%1；--skip-incomplete 会略过这样的行</translation>
    </message>
    <message>
        <source>%1; for a bank&apos;s file, --guess shows the options that read it</source>
        <translation>%1；如果是银行的文件，--guess 会给出能读它的选项</translation>
    </message>
</context>
<context>
    <name>CsvTransfer</name>
    <message>
        <source>the standard output</source>
        <translation>标准输出</translation>
    </message>
    <message>
        <source> Nothing was written.</source>
        <translation>什么也没有写出。</translation>
    </message>
    <message>
        <source> The export stopped there; the entries before it were written.</source>
        <translation>导出在此停止；它前面的条目已经写出。</translation>
    </message>
    <message>
        <source> (--replace-broken-text writes U+FFFD for such bytes.)</source>
        <translation>（--replace-broken-text 会把这样的字节写成 U+FFFD。）</translation>
    </message>
    <message>
        <source>Exported %1 of %2 to %3
</source>
        <translation>已把 %2 的 %1导出到 %3
</translation>
    </message>
    <message>
        <source>the standard input</source>
        <translation>标准输入</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a folder, not a file.</source>
        <translation>&quot;%1&quot; 是文件夹，不是文件。</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2.</source>
        <translation>无法读取 &quot;%1&quot;：%2。</translation>
    </message>
    <message>
        <source>Imported %1 from %2 into the new ledger %3, keeping their IDs
</source>
        <translation>已把 %1从 %2 导入新账本 %3，保留了它们的 ID
</translation>
    </message>
    <message>
        <source>%1 holds no entries; %2 was left as it is
</source>
        <translation>%1 中没有条目；%2 保持原样
</translation>
    </message>
    <message>
        <source>Imported %1 from %2 into the empty ledger %3, keeping their IDs
</source>
        <translation>已把 %1从 %2 导入空账本 %3，保留了它们的 ID
</translation>
    </message>
    <message>
        <source>Added %1 from %2 to %3 with the new IDs %4 to %5
</source>
        <translation>已把 %1从 %2 添加到 %3，新的 ID 为 %4 到 %5
</translation>
    </message>
    <message>
        <source>%1 read from %2%3; nothing was written (--dry-run)
</source>
        <translation>从 %2 读取了 %1%3；什么也没有写入（--dry-run）
</translation>
    </message>
    <message>
        <source>, the first %1 shown above</source>
        <translation>，上面显示了前 %1 个</translation>
    </message>
    <message>
        <source> Nothing was imported.</source>
        <translation>什么也没有导入。</translation>
    </message>
    <message>
        <source>Left out %1 without an amount (--skip-incomplete): %2
</source>
        <translation>略过了没有金额的 %1（--skip-incomplete）：%2
</translation>
    </message>
    <message>
        <source>Left out %1 already in %2 (lines %3; --keep-duplicates adds them too)
</source>
        <translation>略过了 %2 中已有的 %1（第 %3 行；--keep-duplicates 会把它们也加进去）
</translation>
    </message>
    <message>
        <source>Every entry of %1 is in %2 already; it was left as it is
</source>
        <translation>%1 的每个条目 %2 中都已经有了；账本保持原样
</translation>
    </message>
    <message>
        <source>* in %1 already
</source>
        <translation>* %1 中已经有了
</translation>
    </message>
    <message>
        <source>it holds no lines to tell how it is written from</source>
        <translation>其中没有可以看出它写法的行</translation>
    </message>
    <message>
        <source># --dry-run shows the first entries as they would be stored.
</source>
        <translation># --dry-run 会显示前几个条目存储后的样子。
</translation>
    </message>
    <message>
        <source># Guessed without certainty: %1; --dry-run shows the first entries as they would be stored.
</source>
        <translation># 没有把握的猜测：%1；--dry-run 会显示前几个条目存储后的样子。
</translation>
    </message>
    <message>
        <source># Read with these options: %1
</source>
        <translation># 用这些选项读取：%1
</translation>
    </message>
    <message>
        <source># No column looks like an amount: name a signed one with --amount COLUMN, or Income and Outcome with --columns.
</source>
        <translation># 没有一列像是金额：请用 --amount 列 指明带符号的金额列，或用 --columns 指明 Income 和 Outcome。
</translation>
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
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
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
        <source>Reading rows: %1 of about %2</source>
        <translation>正在读取行：已读 %1 行，共约 %2 行</translation>
    </message>
    <message>
        <source>The ledger was changed by another program. F5 shows it.</source>
        <translation>账本已被另一个程序修改。按 F5 即可看到。</translation>
    </message>
    <message>
        <source>F5 opens the table again and shows the row as it is now.</source>
        <translation>按 F5 重新打开表，即可看到这一行现在的内容.</translation>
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
    <message>
        <source>There is nothing to undo.</source>
        <translation>没有可以撤销的更改.</translation>
    </message>
    <message>
        <source>There is nothing to redo.</source>
        <translation>没有可以重做的更改.</translation>
    </message>
    <message>
        <source>The table was closed while the change was made; open it again to see the change.</source>
        <translation>修改进行期间表已关闭；请重新打开表以查看修改.</translation>
    </message>
</context>
<context>
    <name>DecimalField</name>
    <message>
        <source>The decimal separator is a point: %1.</source>
        <translation>小数点请用英文句点：%1。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has a comma; type the decimals after a point: %2</source>
        <translation>“%1”含有逗号；请用小数点分隔小数：%2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has commas; type the amount without them: %2</source>
        <translation>“%1”含有逗号；请输入不带逗号的金额：%2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has a comma; type amounts without separators between the thousands and with a point before the decimals, e.g. 1234.50.</source>
        <translation>“%1”含有逗号；输入金额时请不要用千位分隔符，并用小数点分隔小数，例如 1234.50.</translation>
    </message>
    <message>
        <source>%1 is not a number.</source>
        <translation>%1不是数字.</translation>
    </message>
    <message>
        <source>%1 has more than %2 decimal places.</source>
        <translation>%1 的小数超过 %2 位.</translation>
    </message>
    <message>
        <source>%1 is too large; at most %2 digits fit before the point.</source>
        <translation>%1 太大；小数点前最多 %2 位数字.</translation>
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
    <name>EntryImport</name>
    <message>
        <source>%1 is too large for this ledger, which numbers its entries up to %2.</source>
        <translation>%1 对这个账本太大，它的条目编号最大为 %2。</translation>
    </message>
    <message>
        <source>the ledger took %1 of the %2 entries</source>
        <translation>账本只接收了 %2 个条目中的 %1 个</translation>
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
    <message>
        <source>The row was changed or deleted by another program after it was read; %1. %2</source>
        <translation>这一行在读取之后被另一个程序修改或删除了，%1。%2</translation>
    </message>
    <message>
        <source>Open the ledger again to see the row as it is now.</source>
        <translation>请重新打开账本，查看这一行现在的内容.</translation>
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
    <name>FileImport</name>
    <message>
        <source>%1
Nothing was imported.</source>
        <translation>%1
什么也没有导入.</translation>
    </message>
    <message numerus="yes">
        <source>The balances of %n entries do not follow the running balance, so they were stored as the file gives them and the ledger does not keep its balance itself; &quot;ledgerdb balance --keep&quot; corrects them and makes it do so.</source>
        <translation>
            <numerusform>有 %n 个条目的余额不符合滚动余额，因此按文件中的余额存入，账本也不再自行维护余额；&quot;ledgerdb balance --keep&quot; 会更正这些余额并让账本重新维护余额.</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no file &quot;%1&quot; to import.</source>
        <translation>没有要导入的文件 &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a folder; a CSV file or an Access database can be imported.</source>
        <translation>&quot;%1&quot; 是文件夹；可以导入的是 CSV 文件或 Access 数据库.</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2.</source>
        <translation>无法读取 &quot;%1&quot;：%2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is empty: there is nothing to import.</source>
        <translation>&quot;%1&quot; 是空文件：没有可导入的内容.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is neither a CSV file nor an Access database (it is %2); the window imports those two kinds.</source>
        <translation>&quot;%1&quot; 既不是 CSV 文件也不是 Access 数据库（它是 %2）；窗口只导入这两种文件.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2</source>
        <translation>&quot;%1&quot;：%2</translation>
    </message>
    <message>
        <source>The running balance of the entries would be more than an amount can hold (99999999.99 either way), so the balances were stored as the file gives them and the ledger does not keep its balance itself.</source>
        <translation>这些条目的累计余额会超出金额所能容纳的范围（正负 99999999.99），因此余额按文件给出的样子存储，账本不自行维护余额。</translation>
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
    <message>
        <source>--prune: &quot;%1&quot; is not a time of the local clock</source>
        <translation>--prune：本地时钟上没有“%1”这个时间</translation>
    </message>
    <message>
        <source>The local clock never showed %1 (it went from %2 straight to %3); taken as %3.
</source>
        <translation>本地时钟上没有出现过 %1（它从 %2 直接跳到了 %3）；按 %3 计算。
</translation>
    </message>
    <message>
        <source>the standard output</source>
        <translation>标准输出</translation>
    </message>
</context>
<context>
    <name>ImportDialog</name>
    <message>
        <source>Import %1</source>
        <translation>导入 %1</translation>
    </message>
    <message>
        <source>The entries as they will be stored</source>
        <translation>将要存入的条目</translation>
    </message>
    <message>
        <source>Entries in the ledger already are left out unless ticked: tick one with Space. Lines without an amount are left out.</source>
        <translation>账本中已有的条目除非勾选，否则不导入：用空格键勾选。没有金额的行不导入。</translation>
    </message>
    <message>
        <source>P&amp;review:</source>
        <translation>预览(&amp;R)：</translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation>导入(&amp;I)</translation>
    </message>
    <message>
        <source>Nothing can be imported as the file is read now.</source>
        <translation>按目前的读取方式，没有可导入的内容。</translation>
    </message>
    <message>
        <source>The first %1 entries are shown; the file holds more, which are imported too, those in the ledger already left out.</source>
        <translation>只显示了前 %1 个条目；文件中还有更多条目，也会一并导入，账本中已有的除外。</translation>
    </message>
    <message numerus="yes">
        <source>%n entries will be imported.</source>
        <translation>
            <numerusform>将导入 %n 个条目。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n in the ledger already are left out unless ticked.</source>
        <translation>
            <numerusform>%n 个账本中已有的条目除非勾选，否则不导入。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n lines without an amount are left out.</source>
        <translation>
            <numerusform>%n 行没有金额，不导入。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ImportLayouts</name>
    <message>
        <source>The choices for this kind of file could not be remembered in %1.</source>
        <translation>无法在 %1 中记住这类文件的选择。</translation>
    </message>
</context>
<context>
    <name>ImportPreviewModel</name>
    <message>
        <source>Line</source>
        <translation>行</translation>
    </message>
    <message>
        <source>In the ledger already; imported as ticked</source>
        <translation>账本中已有；已勾选，将导入</translation>
    </message>
    <message>
        <source>In the ledger already; left out unless ticked</source>
        <translation>账本中已有；除非勾选，否则不导入</translation>
    </message>
    <message>
        <source>No amount; left out</source>
        <translation>没有金额；不导入</translation>
    </message>
    <message>
        <source>Imported</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Left out</source>
        <translation>不导入</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>说明</translation>
    </message>
</context>
<context>
    <name>ImportProblems</name>
    <message>
        <source>column %1</source>
        <translation>第 %1 列</translation>
    </message>
    <message>
        <source>column %1 (%2)</source>
        <translation>第 %1 列（%2）</translation>
    </message>
    <message>
        <source>Encoding</source>
        <translation>编码</translation>
    </message>
    <message>
        <source>Delimiter</source>
        <translation>分隔符</translation>
    </message>
    <message>
        <source>Decimal separator</source>
        <translation>小数分隔符</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>金额</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>comma</source>
        <translation>逗号</translation>
    </message>
    <message>
        <source>point</source>
        <translation>小数点</translation>
    </message>
    <message>
        <source>Choose its encoding under &quot;%1&quot;: %2 reads this file.</source>
        <translation>请在“%1”中选择文件的编码：%2 能读取此文件。</translation>
    </message>
    <message>
        <source>Choose its encoding under &quot;%1&quot;.</source>
        <translation>请在“%1”中选择文件的编码。</translation>
    </message>
    <message>
        <source>Choose %1 under &quot;%2&quot;.</source>
        <translation>请在“%2”中选择%1。</translation>
    </message>
    <message>
        <source>Choose what separates its fields under &quot;%1&quot;.</source>
        <translation>请在“%1”中选择分隔字段的字符。</translation>
    </message>
    <message>
        <source>Choose the column meant among those of that name.</source>
        <translation>请在同名的列中选择要用的那一列。</translation>
    </message>
    <message>
        <source>The dialog cannot tell them apart: rename one of them in the file, or import it with &quot;ledgerdb import-csv --columns&quot;.</source>
        <translation>对话框无法区分它们：请在文件中给其中一列改名，或者用“ledgerdb import-csv --columns”导入。</translation>
    </message>
    <message>
        <source>Choose the column of the amount under &quot;%1&quot;.</source>
        <translation>请在“%1”中选择金额所在的列。</translation>
    </message>
    <message>
        <source>Choose the columns of the amount and the name.</source>
        <translation>请选择金额和名称所在的列。</translation>
    </message>
    <message>
        <source>%1 of %2: %3</source>
        <translation>为 %2 选择的%1：%3</translation>
    </message>
    <message>
        <source>%1 of &quot;%2&quot;: %3</source>
        <translation>为“%2”选择的%1：%3</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>Cut longer names to %1 characters</source>
        <translation>把过长的名称截短到 %1 个字符</translation>
    </message>
    <message>
        <source>Tick &quot;%1&quot;.</source>
        <translation>请勾选“%1”。</translation>
    </message>
</context>
<context>
    <name>IntegerField</name>
    <message>
        <source>%1 is too large; whole numbers go from -9223372036854775808 to 9223372036854775807.</source>
        <translation>%1 太大；整数的范围是 -9223372036854775808 到 9223372036854775807。</translation>
    </message>
    <message>
        <source>%1 is not a whole number.</source>
        <translation>%1不是整数.</translation>
    </message>
</context>
<context>
    <name>JetFile</name>
    <message>
        <source>&quot;%1&quot; cannot be read: %2. The file may be damaged.</source>
        <translation>无法读取 &quot;%1&quot;：%2。文件可能已损坏。</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: there is no such file.</source>
        <translation>无法打开 &quot;%1&quot;：没有这个文件。</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: %2.</source>
        <translation>无法打开 &quot;%1&quot;：%2。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a Microsoft Access (Jet) database.</source>
        <translation>&quot;%1&quot; 不是 Microsoft Access (Jet) 数据库。</translation>
    </message>
    <message>
        <source>its format is not one libmdb knows</source>
        <translation>它的格式不是 libmdb 认识的</translation>
    </message>
    <message>
        <source>its list of tables can&apos;t be read</source>
        <translation>无法读取它的表列表</translation>
    </message>
    <message>
        <source>the table &quot;%1&quot; can&apos;t be read</source>
        <translation>无法读取表 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has no table &quot;%2&quot;; %3</source>
        <translation>&quot;%1&quot; 中没有表 &quot;%2&quot;；%3</translation>
    </message>
    <message>
        <source>it has no tables at all.</source>
        <translation>它根本没有表。</translation>
    </message>
    <message>
        <source>its tables are: %1.</source>
        <translation>它的表有：%1。</translation>
    </message>
    <message>
        <source>The column &quot;%1&quot; of &quot;%2&quot; holds %3 values, which can&apos;t be read here.</source>
        <translation>&quot;%2&quot; 的列 &quot;%1&quot; 存放 %3 值，这里无法读取。</translation>
    </message>
    <message>
        <source>the table &quot;%1&quot; holds more rows than the %2 it counts</source>
        <translation>表 &quot;%1&quot; 中的行多于它计数的 %2 行</translation>
    </message>
    <message>
        <source>row %1 of the table &quot;%2&quot; lies outside its page</source>
        <translation>表 &quot;%2&quot; 的第 %1 行超出了它的页</translation>
    </message>
    <message>
        <source>row %1 of the table &quot;%2&quot; has a value of the wrong size in &quot;%3&quot;</source>
        <translation>表 &quot;%2&quot; 的第 %1 行在 &quot;%3&quot; 中有一个大小不对的值</translation>
    </message>
    <message>
        <source>the table &quot;%1&quot; counts %2 rows, but %3 could be read</source>
        <translation>表 &quot;%1&quot; 计数 %2 行，但只能读取 %3 行</translation>
    </message>
</context>
<context>
    <name>JetImport</name>
    <message>
        <source>There is a &quot;%1&quot; beside the old file already; it was left as it is. Name the new ledger: ledgerdb import-jet OLD.MDB NEW.MDB.</source>
        <translation>旧文件旁边已经有 &quot;%1&quot;；它保持原样。请指明新账本：ledgerdb import-jet OLD.MDB NEW.MDB。</translation>
    </message>
    <message>
        <source> (the column &quot;%1&quot; of --columns)</source>
        <translation>（--columns 的列 &quot;%1&quot;）</translation>
    </message>
    <message>
        <source>row %1 of &quot;%2&quot;</source>
        <translation>&quot;%2&quot; 的第 %1 行</translation>
    </message>
    <message>
        <source>%1 has no ID.</source>
        <translation>%1没有 ID。</translation>
    </message>
    <message>
        <source>the row with ID %1 of &quot;%2&quot;</source>
        <translation>&quot;%2&quot; 中 ID 为 %1 的行</translation>
    </message>
    <message>
        <source>ledgerdb import-jet: reading &quot;%1&quot; takes too long; the file is probably damaged. Nothing was written.
</source>
        <translation>ledgerdb import-jet: 读取 &quot;%1&quot; 用时太长；文件可能已损坏。什么也没有写入。
</translation>
    </message>
    <message>
        <source> Nothing was written.</source>
        <translation>什么也没有写入。</translation>
    </message>
    <message>
        <source>%1 (libmdb said: %2)</source>
        <translation>%1（libmdb 说：%2）</translation>
    </message>
    <message>
        <source>rows %1 and %2 of &quot;%3&quot; have the same ID %4.</source>
        <translation>&quot;%3&quot; 的第 %1 行和第 %2 行有相同的 ID %4。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; counts %2 rows but %3 were read.</source>
        <translation>&quot;%1&quot; 计数 %2 行，但读取了 %3 行。</translation>
    </message>
    <message>
        <source>The new ledger holds %1 entries, but &quot;%2&quot; counts %3 rows.</source>
        <translation>新账本有 %1 个条目，但 &quot;%2&quot; 计数 %3 行。</translation>
    </message>
    <message>
        <source>Read %1 of the table &quot;%2&quot; of %3 (%4), which was only read.
Wrote them as %5%6 to the new ledger %7
</source>
        <translation>已读取 %3（%4）中表 &quot;%2&quot; 的 %1，该文件只被读取。
已把它们作为 %5%6写入新账本 %7
</translation>
    </message>
    <message>
        <source>, keeping their IDs,</source>
        <translation>，保留了它们的 ID，</translation>
    </message>
    <message>
        <source> numbered from 1</source>
        <translation>，从 1 开始编号，</translation>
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
    <message>
        <source>It does so in the older form of an earlier ledgerdb, which lets a few statements of other programs past (REPLACE of an entry, a change of rowid, an amount that is not a number; on a server TRUNCATE), and on a server makes a change of many entries at once slow; &quot;ledgerdb balance --keep&quot; brings it up to date, keeping what it recorded.
</source>
        <translation>它采用的是旧版 ledgerdb 的旧形式：其他程序的少数语句可以绕过它（替换条目的 REPLACE、修改 rowid、不是数字的金额；在服务器上还有 TRUNCATE），而且在服务器上一次更改许多条目会很慢；&quot;ledgerdb balance --keep&quot; 会把它更新为当前形式，已记录的内容保留不变。
</translation>
    </message>
    <message>
        <source>The balance %1 brought for 1 entry does not follow the running balance (the balance before plus Income minus Outcome), so every balance was kept as the file brought it and the ledger does not keep its balance itself; &quot;ledgerdb balance --keep %2&quot; corrects them and makes it do so.
</source>
        <translation>%1 给出的 1 个条目的余额与累计余额（上一个余额加 Income 减 Outcome）不符，因此每个余额都按文件给出的原样保留，账本也不自行维护余额；&quot;ledgerdb balance --keep %2&quot; 会改正它们，并让账本自行维护。
</translation>
    </message>
    <message>
        <source>The balances %1 brought for %2 entries do not follow the running balance (the balance before plus Income minus Outcome), so every balance was kept as the file brought it and the ledger does not keep its balance itself; &quot;ledgerdb balance --keep %3&quot; corrects them and makes it do so.
</source>
        <translation>%1 给出的 %2 个条目的余额与累计余额（上一个余额加 Income 减 Outcome）不符，因此每个余额都按文件给出的原样保留，账本也不自行维护余额；&quot;ledgerdb balance --keep %3&quot; 会改正它们，并让账本自行维护。
</translation>
    </message>
    <message>
        <source>%1 brought no balance for %2: the ledger computed them, and keeps its balance itself.
</source>
        <translation>%1 没有给出 %2的余额：账本已算出这些余额，并自行维护余额。
</translation>
    </message>
    <message>
        <source>The running balance of the entries %1 brought (the balance before plus Income minus Outcome) would be more than an amount can hold (99999999.99 either way), so every balance was kept as the file brought it and the ledger does not keep its balance itself.
</source>
        <translation>%1 带来的条目的累计余额（上一个余额加上 Income 减去 Outcome）会超出金额所能容纳的范围（正负 99999999.99），因此每个余额都按文件给出的样子保留，账本不自行维护余额。
</translation>
    </message>
</context>
<context>
    <name>LedgerBackup</name>
    <message>
        <source>A ledger cannot be backed up onto itself.</source>
        <translation>账本不能备份到它自身.</translation>
    </message>
    <message>
        <source>Cannot write the copy &quot;%1&quot;: its entries cannot be read back. %2 Nothing was written.</source>
        <translation>无法写入副本“%1”：无法读回其中的条目。%2没有写入任何内容.</translation>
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
        <source>The entry with ID %1 holds %2 as its &quot;%3&quot;, which is not an amount that fits; nothing was copied.</source>
        <translation>ID 为 %1 的条目的“%3”为 %2，不是可容纳的金额；没有复制任何内容。</translation>
    </message>
    <message>
        <source>%1 took %2 of the %3 entries; nothing was copied.</source>
        <translation>%1 只接收了 %3 个条目中的 %2 个；没有复制任何内容。</translation>
    </message>
    <message>
        <source>%1 Nothing was copied.</source>
        <translation>%1没有复制任何内容。</translation>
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
    <name>LibPq</name>
    <message>
        <source>Cannot reach the server: PostgreSQL&apos;s client library %1 cannot be loaded (%2).</source>
        <translation>无法连接到服务器：无法加载 PostgreSQL 的客户端库 %1（%2）.</translation>
    </message>
</context>
<context>
    <name>LineError</name>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行：%2</translation>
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
    <name>Output</name>
    <message>
        <source>Writing to %1 failed: %2.</source>
        <translation>写入%1失败：%2。</translation>
    </message>
    <message>
        <source>Writing to the standard output failed: %1.</source>
        <translation>写入标准输出失败：%1。</translation>
    </message>
    <message>
        <source>%1: done, but its report failed: %2
</source>
        <translation>%1: 已完成，但报告失败：%2
</translation>
    </message>
</context>
<context>
    <name>OwnLedgerChanges</name>
    <message>
        <source>There is nothing to undo: this ledger does not keep its balance, so it records no changes that could be undone. &quot;ledgerdb balance --keep&quot; makes it keep its balance and record every change from then on.</source>
        <translation>没有可以撤销的更改：这个账本不自行维护余额，因此不记录可以撤销的更改。&quot;ledgerdb balance --keep&quot; 可使它自行维护余额，并从此记录每一次更改.</translation>
    </message>
    <message>
        <source>There is nothing to undo.</source>
        <translation>没有可以撤销的更改.</translation>
    </message>
    <message>
        <source>There is nothing to redo.</source>
        <translation>没有可以重做的更改.</translation>
    </message>
    <message>
        <source>The ledger&apos;s history no longer holds change %1 (it was pruned), so it cannot be undone.</source>
        <translation>账本的更改历史中已没有更改 %1（已被清理），因此无法撤销.</translation>
    </message>
    <message>
        <source>The entry with ID %1 was changed by another program since; it was not undone. F5 shows it as it is now.</source>
        <translation>ID 为 %1 的条目此后已被另一个程序修改，没有撤销。按 F5 可看到它现在的内容.</translation>
    </message>
    <message>
        <source>The entry with ID %1 was changed by another program since; it was not changed again. F5 shows it as it is now.</source>
        <translation>ID 为 %1 的条目此后已被另一个程序修改，没有重做。按 F5 可看到它现在的内容.</translation>
    </message>
</context>
<context>
    <name>PlannedBalances</name>
    <message>
        <source>Balance: as %1 brings it; the ledger does not keep its balance itself.
</source>
        <translation>Balance：按 %1 给出的原样；该账本不自行维护余额。
</translation>
    </message>
    <message>
        <source>Balance: what the ledger would give the entries; one would be more than an amount can hold (99999999.99 either way), so the import would store nothing.
</source>
        <translation>Balance：账本将给这些条目的余额；其中一个会超出金额所能容纳的范围（正负 99999999.99），因此导入将什么也不存储。
</translation>
    </message>
    <message>
        <source>Balance: what the ledger will hold, each the balance before it plus its Income minus its Outcome.
</source>
        <translation>Balance：账本将存有的余额，每个都是上一个余额加上本条的 Income 减去本条的 Outcome。
</translation>
    </message>
    <message>
        <source>Balance: as %1 brings it, else the running balance; as its IDs are not in order, whether its own balances follow the running balance is found as they are stored.
</source>
        <translation>Balance：按 %1 给出的原样，没有给出的则为累计余额；由于它的 ID 不是按顺序排列的，它自带的余额是否与累计余额相符，要在存储时才能确定。
</translation>
    </message>
    <message>
        <source>Balance: as %1 brings it. The balance it brings for 1 entry does not follow the running balance, so the ledger will hold every balance as it comes and will not keep its balance itself.
</source>
        <translation>Balance：按 %1 给出的原样。它给出的 1 个条目的余额与累计余额不符，因此账本将按原样存储每个余额，并且不会自行维护余额。
</translation>
    </message>
    <message>
        <source>Balance: as %1 brings it. The balances it brings for %2 entries do not follow the running balance, so the ledger will hold every balance as it comes and will not keep its balance itself.
</source>
        <translation>Balance：按 %1 给出的原样。它给出的 %2 个条目的余额与累计余额不符，因此账本将按原样存储每个余额，并且不会自行维护余额。
</translation>
    </message>
    <message>
        <source>Balance: what the ledger will hold, each the balance before it plus its Income minus its Outcome; the ledger keeps its balance itself.
</source>
        <translation>Balance：账本将存有的余额，每个都是上一个余额加上本条的 Income 减去本条的 Outcome；账本自行维护余额。
</translation>
    </message>
    <message>
        <source>Balance: as %1 brings it. The running balance would be more than an amount can hold (99999999.99 either way), so the ledger will hold every balance as it comes and will not keep its balance itself.
</source>
        <translation>Balance：按 %1 给出的原样。累计余额会超出金额所能容纳的范围（正负 99999999.99），因此账本将按原样存储每个余额，并且不会自行维护余额。
</translation>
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
        <source>Cannot write the copy &quot;%1&quot;: %2. Nothing was written.</source>
        <translation>无法写入副本“%1”：%2。没有写入任何内容.</translation>
    </message>
    <message>
        <source>the copy did not pass SQLite&apos;s check</source>
        <translation>副本没有通过 SQLite 的检查</translation>
    </message>
    <message>
        <source>its path is %1 bytes long, longer than the %2 bytes SQLite takes; move it to a folder with a shorter path</source>
        <translation>它的路径长 %1 字节，超过了 SQLite 能接受的 %2 字节；请把它移到路径更短的文件夹中</translation>
    </message>
    <message>
        <source>its name is %1 bytes long and leaves no room for the name of SQLite&apos;s journal beside it, which is %2 bytes longer: here a name may be at most %3 bytes long; give it a shorter name</source>
        <translation>它的文件名长 %1 字节，放在它旁边的 SQLite 日志文件的名称还要再长 %2 字节，会超出长度限制：在这里文件名最长只能有 %3 字节；请给它改一个更短的名称</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;: its path is too long for SQLite, which opens the work file made beside it while it is written. Here its path may be at most %2 bytes long; this one has %3. Choose a folder with a shorter path.</source>
        <translation>无法创建“%1”：路径太长，SQLite 无法打开写入期间放在它旁边的工作文件。在这里它的路径最长只能有 %2 字节；这个路径有 %3 字节。请选择路径更短的文件夹.</translation>
    </message>
</context>
<context>
    <name>StepRunner</name>
    <message>
        <source>The last change is still being made; try again once it is done.</source>
        <translation>上一次修改仍在进行中；请在完成后再试.</translation>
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
    <message>
        <source>The ledger is not open, so nothing can be imported into it.</source>
        <translation>账本没有打开，因此无法向其中导入任何内容.</translation>
    </message>
</context>
<context>
    <name>TextField</name>
    <message>
        <source>the text holds a broken character and was not taken.</source>
        <translation>文本含有损坏的字符，没有被接受.</translation>
    </message>
    <message>
        <source>the text is %1 UTF-16 code units long (an emoji counts two); at most %2 fit.</source>
        <translation>文本长 %1 个 UTF-16 码元（一个表情符号算两个）；最多只能容纳 %2 个。</translation>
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
    <message>
        <source>Cannot create &quot;%1&quot;: the file system of its folder takes names of at most %2 bytes, too short for the work files made beside a new file while it is written.</source>
        <translation>无法创建“%1”：它所在文件夹的文件系统只接受最长 %2 字节的文件名，容不下新文件写入期间放在它旁边的工作文件的名称.</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;: its name is too long for the work files made beside it while it is written. Here a name may be at most %2 bytes long; this one has %3.</source>
        <translation>无法创建“%1”：文件名太长，写入期间放在它旁边的工作文件的名称会超出长度限制。在这个文件夹里，文件名最长只能有 %2 字节；这个文件名有 %3 字节.</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;: its name is too long for the work files made beside it while it is written. Here a name may be at most %2 bytes long in UTF-8, where a Chinese character takes 3 bytes (at most %3 of them) and an accented letter 2; this one has %4 bytes for its %5 characters.</source>
        <translation>无法创建“%1”：文件名太长，写入期间放在它旁边的工作文件的名称会超出长度限制。在这个文件夹里，文件名按 UTF-8 计最长只能有 %2 字节：一个汉字占 3 字节（即最多 %3 个汉字），一个带重音的字母占 2 字节；这个文件名有 %5 个字符，共 %4 字节.</translation>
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

Exit status:
  0  done
  1  the command failed and changed nothing
  2  wrong usage; nothing was done
  3  done, but what the command had to say could not be written (the
     standard error says what failed): what it was to change, a ledger or
     a new file, is changed, so do not run it again
</source>
        <translation>
LEDGER（账本）是账本文件，或者 pg:CONNECTION，表示 PostgreSQL 服务器上的
&quot;AList&quot; 表（CONNECTION：libpq 连接字符串或服务名，例如 pg:service=ledger）；
不给出时，命令使用工作目录中的 LEDGERDB.MDB。
&quot;ledgerdb help 命令&quot; 或 &quot;ledgerdb 命令 --help&quot; 介绍一个命令；&quot;man ledgerdb&quot; 介绍全部。

选项：
  -h, --help    显示此帮助并退出
  --version     显示版本并退出

退出状态：
  0  已完成
  1  命令失败，什么也没有改变
  2  用法错误，什么也没有做
  3  已完成，但命令要说的话无法写出（标准错误上说明什么失败了）：
     它要改变的账本或新文件已经改变，所以不要再运行一次
</translation>
    </message>
</context>
</TS>
