<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Command</name>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n entry</numerusform>
            <numerusform>%n entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n changes</source>
        <translation>
            <numerusform>%n change</numerusform>
            <numerusform>%n changes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rows</source>
        <translation>
            <numerusform>%n row</numerusform>
            <numerusform>%n rows</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n lines</source>
        <translation>
            <numerusform>%n line</numerusform>
            <numerusform>%n lines</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FileImport</name>
    <message numerus="yes">
        <source>The balances of %n entries do not follow the running balance, so they were stored as the file gives them and the ledger does not keep its balance itself; &quot;ledgerdb balance --keep&quot; corrects them and makes it do so.</source>
        <translation>
            <numerusform>The balance of %n entry does not follow the running balance, so it was stored as the file gives it and the ledger does not keep its balance itself; &quot;ledgerdb balance --keep&quot; corrects them and makes it do so.</numerusform>
            <numerusform>The balances of %n entries do not follow the running balance, so they were stored as the file gives them and the ledger does not keep its balance itself; &quot;ledgerdb balance --keep&quot; corrects them and makes it do so.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ImportDialog</name>
    <message numerus="yes">
        <source>%n entries will be imported.</source>
        <translation>
            <numerusform>%n entry will be imported.</numerusform>
            <numerusform>%n entries will be imported.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n in the ledger already are left out unless ticked.</source>
        <translation>
            <numerusform>%n in the ledger already is left out unless ticked.</numerusform>
            <numerusform>%n in the ledger already are left out unless ticked.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n lines without an amount are left out.</source>
        <translation>
            <numerusform>%n line without an amount is left out.</numerusform>
            <numerusform>%n lines without an amount are left out.</numerusform>
        </translation>
    </message>
</context>
</TS>
