#pragma once

#include <QString>

// What a column of a bank's or a spreadsheet's file holds, as its header
// names it, in English, German, French, Spanish, Italian, Dutch, Portuguese
// and Chinese: the words banks' and spreadsheets' exports use.
namespace csv {

enum class ColumnRole {
    None,
    Amount,   // one signed amount: "Amount", "Betrag", "Montant", "Importe", "金额"
    Income,   // money coming in: "Credit", "Haben", "Crédit", "Abono", "收入"
    Outcome,  // money going out: "Debit", "Soll", "Débit", "Cargo", "支出"
    Balance,  // the balance after it: "Balance", "Saldo", "Solde", "余额"
    Type,     // the ledger's own TypeName
    Date,     // when it was booked: "Date", "Buchungstag", "Fecha", "交易日期"
    Payee,    // who paid or was paid: "Payee", "Auftraggeber / Begünstigter", "对方户名"
    Memo,     // what it was for: "Description", "Verwendungszweck", "Libellé", "Concepto", "备注"
};

// The role that a header's `name` gives its column; None for a name that
// says nothing of it ("Details", "Kontonummer", "Type" of a bank's own kinds).
// Letter case, blanks, a currency in brackets ("Betrag (EUR)") and
// punctuation at the ends do not count.
ColumnRole roleOfHeader(const QString& name);

}  // namespace csv
