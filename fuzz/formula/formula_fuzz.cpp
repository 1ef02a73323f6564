// The formula engine on arbitrary formula text: read, computed, computed again after a
// write to a cell it may read, and copied to another cell. A text may also carry a
// second formula and a defined name after NUL bytes, so that formulas reading formulas
// and names standing for formulas are reached. Nothing may crash, hang or run out of
// memory, and a computed number is always finite.
#include "spreadsheet/formula/formula_engine.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using quvela::spreadsheet::CellPosition;
using quvela::spreadsheet::CellValue;
using quvela::spreadsheet::FormulaEngine;

CellValue number(double n)
{
    CellValue v;
    v.type = CellValue::Type::Number;
    v.number = n;
    return v;
}

CellValue text(const char *t)
{
    CellValue v;
    v.type = CellValue::Type::Text;
    v.text = t;
    return v;
}

void checkFinite(const std::optional<CellValue> &v)
{
    if (v && v->type == CellValue::Type::Number && !std::isfinite(v->number))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= input.size() && parts.size() < 3; ++i) {
        if (i == input.size() || input[i] == '\0') {
            parts.push_back(input.substr(start, i - start));
            start = i + 1;
        }
    }
    FormulaEngine engine(std::vector<std::string>{"名册", "等级 表"});
    engine.setDates1904(size % 2 == 1);
    if (parts.size() > 2)
        engine.defineName("应发", parts[2]);
    engine.defineName("税率", "0.03");
    engine.defineName("表", "名册!$A$1:$C$5");
    const CellValue values[] = {number(12.5), text("张三"), number(-3.7), text("12"), number(45000), text("")};
    for (int row = 1; row <= 6; ++row) {
        for (int column = 1; column <= 3; ++column)
            engine.setValue(0, {row, column}, values[(row + column) % 6]);
        engine.setValue(1, {row, 1}, number(row * 1000));
    }
    const CellPosition cell{10, 6};
    engine.setFormula(0, cell, parts[0]);
    engine.setFormula(0, {11, 6}, parts.size() > 1 ? parts[1] : std::string_view("F10+SUM(A1:C6)"));
    engine.setFormula(1, {1, 2}, "SUM('名册'!F10:F11)");
    checkFinite(engine.evaluate(0, cell));
    checkFinite(engine.evaluate(0, {11, 6}));
    engine.setValue(0, {2, 1}, number(99));
    for (const auto &result : engine.recalculateSheets({{0, {2, 1}}}))
        checkFinite(result.value);
    (void)engine.translate(parts[0], cell, {12, 7});
    return 0;
}
