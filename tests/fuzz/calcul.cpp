// Any text as a formula: the evaluator must answer with a result or an error, never crash, hang or leak.
#include "foundation/formula/Calcul.h"
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TCalcul calc;
    calc.SetFormula(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    QString result;
    if (calc.Evaluate(result) == calc.ErrorText().isEmpty()) return 0;
    __builtin_trap(); // a result with an error, or a failure without one
}
