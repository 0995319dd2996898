// libFuzzer target: what a user types into an amount or a text cell.
//
// Whatever the bytes, parsing never crashes, an amount accepted fits
// decimal(10,2) and reads back the same from the text it is shown as, and a
// text is accepted exactly when it is valid and at most 50 UTF-16 units long.
#include "ledger/LedgerStore.h"
#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/Field.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static DecimalField amount(nullptr, ledger::kAmountPrecision, ledger::kAmountScale);
    static TextField text(nullptr, ledger::kTextSize);
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    try {
        const Value v = amount.parse(typed);
        if (!v.null) {
            if (std::llabs(v.number) > decimal::maxScaled(ledger::kAmountPrecision))
                std::abort();
            const Value again = amount.parse(amount.text(v));
            if (again != v)
                std::abort();
        }
    } catch (const DataError&) {
    }

    bool accepted = true;
    try {
        const Value v = text.parse(typed);
        if (v.text != (typed.isEmpty() ? QString() : typed))
            std::abort();
    } catch (const DataError&) {
        accepted = false;
    }
    if (accepted != (typed.isValidUtf16() && typed.size() <= ledger::kTextSize))
        std::abort();
    return 0;
}
