// A small workbook of two sheets for the engine's tables: figures, texts, logical
// values, an error and empty cells, and a way to compute a formula over them.
#pragma once

#include "spreadsheet/formula/cell_grid.h"
#include "spreadsheet/formula/evaluator.h"
#include "spreadsheet/formula/parser.h"

#include <optional>
#include <string>

namespace quvela::test {

namespace fx = spreadsheet::formula;

// Sheet "名册" (0):        Sheet "等级 表" (1):
//      A      B     C           A     B
//  1  12.5   张三   TRUE     1   0    一级
//  2  13.5   李四   (empty)  2   3000 二级
//  3  -3.7   "12"   #N/A     3   5000 三级
//  4  1260   职员   ""       4   8000 四级
//  5  (empty) 张三丰 0
class FormulaFixture
{
public:
    FormulaFixture()
        : m_grid(2)
    {
        put(0, 1, 1, fx::Value::of(12.5));
        put(0, 2, 1, fx::Value::of(13.5));
        put(0, 3, 1, fx::Value::of(-3.7));
        put(0, 4, 1, fx::Value::of(1260));
        put(0, 1, 2, fx::Value::ofText("张三"));
        put(0, 2, 2, fx::Value::ofText("李四"));
        put(0, 3, 2, fx::Value::ofText("12"));
        put(0, 4, 2, fx::Value::ofText("职员"));
        put(0, 5, 2, fx::Value::ofText("张三丰"));
        put(0, 1, 3, fx::Value::ofBool(true));
        put(0, 3, 3, fx::Value::ofError(fx::ErrorCode::NA));
        put(0, 4, 3, fx::Value::ofText(""));
        put(0, 5, 3, fx::Value::of(0));
        const char *grades[] = {"一级", "二级", "三级", "四级"};
        const double floors[] = {0, 3000, 5000, 8000};
        for (int i = 0; i < 4; ++i) {
            put(1, i + 1, 1, fx::Value::of(floors[i]));
            put(1, i + 1, 2, fx::Value::ofText(grades[i]));
        }
    }

    void put(int sheet, int row, int column, fx::Value v) { m_grid.set(sheet, row, column, std::move(v)); }
    void markSubtotal(int sheet, int row, int column) { m_grid.markSubtotal(sheet, row, column, true); }

    // nullopt: refused by the parser. A value of kind Unknown: not computable.
    std::optional<fx::Value> compute(const std::string &text, bool dates1904 = false)
    {
        fx::ParseContext context;
        context.row = 10;
        context.column = 6;
        context.sheetNamed = [](std::string_view name) -> std::optional<int> {
            if (name == "名册")
                return 0;
            if (name == "等级 表")
                return 1;
            return std::nullopt;
        };
        context.nameText = [](std::string_view name) -> std::optional<std::string> {
            if (name == "应发")
                return std::string("'名册'!$A$1:$A$4");
            if (name == "税率")
                return std::string("0.03");
            return std::nullopt;
        };
        auto program = fx::Parser::parse(text, context);
        if (!program)
            return std::nullopt;
        fx::EvaluationSettings settings;
        settings.dates1904 = dates1904;
        settings.now = 45000.5;
        try {
            return fx::Evaluator(*program, m_grid, 0, 10, 6, settings).run();
        } catch (const fx::Uncomputable &) {
            return fx::Value::unknown();
        }
    }

private:
    fx::CellGrid m_grid;
};

} // namespace quvela::test
