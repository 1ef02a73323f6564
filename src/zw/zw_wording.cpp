/*
 * Builds the ZW approval opinion either from fixed phrases chosen by comparing old and new values,
 * or by putting the values into the row's own template.
 */
#include "zw/zw_wording.h"

#include "report/wording_template.h"

namespace quvela::zw {
namespace {

// Turns the UTF-8 literals into GBK so they can be joined with the GBK cell texts.
GbkString u(const char *utf8)
{
    return gbk::fromUtf8(utf8);
}

} // namespace

int32_t labelNumber(std::string_view text)
{
    return CellToIntOrZero(text);
}

GbkString generatedOpinion(const GbkString &fileNo, const ZwOpinionValues &v)
{
    // Text that is not a whole number counts as 0: for gw1 "abc" and gw2 "500", 500 < 0 is false,
    // so the increase words are used.
    const bool wageDown = labelNumber(v.gw2) < labelNumber(v.gw1);
    // A lower grade number is the higher post, so the number alone cannot say which
    // way a post moved; the post wage can. The numbers decide only where the wages
    // are equal or not numbers.
    int32_t oldWage = 0, newWage = 0;
    // Both wages must parse and differ for the wage comparison to decide; otherwise the grade
    // numbers are compared the same way.
    const bool postDown = TryCellToInt(v.gw1, oldWage) && TryCellToInt(v.gw2, newWage) && oldWage != newWage
                              ? newWage < oldWage
                              : labelNumber(v.gwdj2) < labelNumber(v.gwdj1);
    GbkString text;
    text += u("根据") + fileNo + u("文件规定，该同志职务由") + v.zw1 + (postDown ? u("低任") : u("晋升")) + u("为") + v.zw2
            + u("，拟同意其");
    text += u("岗位工资由") + v.gwdj1 + " " + v.gw1 + u(" 元") + (postDown ? u("降低为") : u("晋升到")) + v.gwdj2 + " "
            + v.gw2 + u(" 元，薪级工资");
    // Two non-numeric salary-grade wages both count as 0 and so read as unchanged.
    if (labelNumber(v.xj2) == labelNumber(v.xj1))
        text += u("不变，");
    else
        text += u("重新确定为 ") + v.xj2 + u(" 元，");
    text += u("（提高工资10%部分由 ");
    // Blanks alone count as empty and give the dash placeholder instead of the old and new
    // amounts.
    if (!gbk::trimmed(v.oldTenPercentCell).empty())
        text += v.bf1 + u(" 元") + (wageDown ? u("降低为 ") : u("增加到 ")) + v.bf2;
    else
        text += u(" -- 增加到 --");
    text += u(" 元），月") + (wageDown ? u("减") : u("增")) + u("资 ") + v.increase + u(" 元，从 ") + v.start.Year
            + u(" 年 ") + v.start.Month + u(" 月起执行。");
    return text;
}

GbkString templateOpinion(std::string_view trimmedTemplate, const ZwOpinionValues &v)
{
    // &ym is the only placeholder built from two values: the start year and month with their unit
    // words.
    const report::TemplateValue values[] = {
        {"&zw1", v.zw1},     {"&zw2", v.zw2},     {"&gw1", v.gw1},     {"&gw2", v.gw2},
        {"&gwdj1", v.gwdj1}, {"&gwdj2", v.gwdj2}, {"&xjdj1", v.xjdj1}, {"&xjdj2", v.xjdj2},
        {"&xj1", v.xj1},     {"&xj2", v.xj2},     {"&bf1", v.bf1},     {"&bf2", v.bf2},
        {"&zz", v.increase}, {"&ym", v.start.Year + u(" 年 ") + v.start.Month + u(" 月")},
    };
    return report::fillTemplate(trimmedTemplate, values);
}

} // namespace quvela::zw
