/*
 * Finds what a column holds from its header name alone. roleOfHeader() first has normalized()
 * strip the name of what varies between files, then compares the result whole with the names of a
 * constant table, row by row, and returns the role of the first that is equal. A name that matches
 * none, or of which nothing is left, gives None. No state is kept between calls, so the order in
 * which headers are asked about does not matter.
 */
#include "import/ColumnRoles.h"

#include <QStringList>

#include <initializer_list>

namespace csv {

namespace {

// One row of the table: a role and the names that give it. A name must be listed in the form
// normalized() returns, since only the header's side is normalized; one listed with a capital or a
// colon at its end would never match.
struct Words {
    ColumnRole role;
    // Whole names, compared as normalized() gives them.
    std::initializer_list<const char*> names;
};

// The names, lower case, as banks write them. A name is looked for whole,
// so that "Kundenreferenz" is not taken for a memo nor "Buchungstext" (the
// kind of booking) for one.
const Words kWords[] = {
    {ColumnRole::Amount, {"amount",        "amt",         "value",    "transaction amount",
                          "amount in eur", "betrag",      "umsatz",   "buchungsbetrag",
                          "montant",       "montant eur", "importe",  "monto",
                          "cantidad",      "importo",     "bedrag",   "valor",
                          "quantia",       "金额",        "交易金额", "发生额",
                          "交易额",        "金額"}},
    {ColumnRole::Income,
     {"credit",     "credits",  "credit amount", "deposit",  "deposits", "paid in",       "money in",   "in",           "income",
      "incoming",   "receipts", "haben",         "eingang",  "einnahme", "einnahmen",     "gutschrift", "gutschriften", "crédit",
      "credit eur", "recette",  "recettes",      "entrée",   "entrées",  "abono",         "abonos",     "haber",        "ingreso",
      "ingresos",   "crédito",  "entrate",       "avere",    "bij",      "crediteringen", "entrada",    "收入",         "收入金额",
      "贷方",       "贷方金额", "存入",          "存入金额", "收款金额"}},
    {ColumnRole::Outcome,
     {"debit",         "debits",    "debit amount", "withdrawal", "withdrawals", "paid out", "money out", "out",      "outcome",
      "outgoing",      "payments",  "expense",      "expenses",   "soll",        "ausgang",  "ausgabe",   "ausgaben", "lastschrift",
      "lastschriften", "belastung", "débit",        "debit eur",  "dépense",     "dépenses", "sortie",    "sorties",  "cargo",
      "cargos",        "debe",      "gasto",        "gastos",     "débito",      "uscite",   "dare",      "af",       "debiteringen",
      "saída",         "支出",      "支出金额",     "借方",       "借方金额",    "支取",     "支取金额",  "付款金额"}},
    {ColumnRole::Balance,
     {"balance", "running balance", "balance after", "account balance", "saldo", "kontostand", "saldo nach buchung", "solde",
      "saldo disponible", "saldo contable", "余额", "账户余额", "交易后余额", "余額"}},
    {ColumnRole::Type, {"typename"}},
    {ColumnRole::Date,
     {"date",
      "posting date",
      "transaction date",
      "booking date",
      "trans date",
      "post date",
      "buchungstag",
      "buchungsdatum",
      "datum",
      "date opération",
      "date operation",
      "date de l'opération",
      "date comptable",
      "fecha",
      "fecha operación",
      "fecha operacion",
      "fecha contable",
      "data",
      "data operazione",
      "data contabile",
      "boekdatum",
      "交易日期",
      "日期",
      "记账日期",
      "交易时间日期",
      "入账日期"}},
    {ColumnRole::Payee,
     {"payee",
      "payer",
      "payee name",
      "beneficiary",
      "counterparty",
      "name",
      "merchant",
      "auftraggeber / begünstigter",
      "auftraggeber/begünstigter",
      "begünstigter / zahlungspflichtiger",
      "begünstigter/zahlungspflichtiger",
      "beguenstigter/zahlungspflichtiger",
      "zahlungsempfänger",
      "empfänger",
      "auftraggeber",
      "name zahlungsbeteiligter",
      "bénéficiaire",
      "tiers",
      "beneficiario",
      "ordenante",
      "beneficiario / ordenante",
      "beneficiario/ordinante",
      "naam / omschrijving",
      "对方户名",
      "对方账户名",
      "对方名称",
      "交易对方",
      "对方",
      "收/付款方"}},
    {ColumnRole::Memo,
     {"description",
      "memo",
      "note",
      "notes",
      "narrative",
      "purpose",
      "details of payment",
      "verwendungszweck",
      "beschreibung",
      "text",
      "vorgang/verwendungszweck",
      "libellé",
      "libelle",
      "libellé opération",
      "description de l'opération",
      "concepto",
      "descripción",
      "descripcion",
      "observaciones",
      "descrizione",
      "causale",
      "omschrijving",
      "mededelingen",
      "descrição",
      "histórico",
      "交易备注",
      "备注",
      "摘要",
      "交易摘要",
      "用途",
      "附言",
      "说明",
      "交易说明",
      "商品说明"}},
};

// The name without letter case, a currency or unit in brackets at its end,
// punctuation at its ends and runs of blanks.
QString normalized(const QString& name)
{
    // Blanks go first, because the checks below look at the very last character: with a blank left
    // after it, a closing bracket would be missed.
    QString n = name.simplified().toLower();
    // Each kind of bracket is tried once, round, square, then full-width: "Betrag (EUR)" arrives
    // as "betrag (eur)" and leaves as "betrag".
    for (const auto& [open, close] : {std::pair(u'(', u')'), std::pair(u'[', u']'), std::pair(u'\uFF08', u'\uFF09')}) {
        if (n.endsWith(close)) {
            const qsizetype at = n.lastIndexOf(open);
            // A bracket that opens the name stays, so "(eur)" is not cut down to nothing; a
            // closing bracket without its opening one gives -1 and is kept too.
            if (at > 0)
                n = n.left(at).trimmed();
        }
    }
    // Runs after the brackets are cut, so punctuation in front of them goes as well: "Amount:
    // (EUR)" becomes "amount:" and then "amount". 0xFF1A is the full-width colon.
    while (!n.isEmpty() && (n.back() == u':' || n.back() == u'.' || n.back() == QChar(0xFF1A) || n.back() == u'#'))
        n.chop(1);
    // Chopping can bare a blank: "Amount #" is "amount " by now.
    return n.trimmed();
}

}  // namespace

ColumnRole roleOfHeader(const QString& name)
{
    const QString n = normalized(name);
    // A name of punctuation alone, such as "#", ends up here.
    if (n.isEmpty())
        return ColumnRole::None;
    // The order of the rows decides if a name is ever listed under two roles: the upper row wins.
    for (const Words& words : kWords) {
        for (const char* word : words.names) {
            // The table holds UTF-8 bytes, hence the conversion. The comparison is exact and
            // accents count, which is why "libellé" and "libelle" are both listed.
            if (n == QString::fromUtf8(word))
                return words.role;
        }
    }
    return ColumnRole::None;
}

}  // namespace csv
