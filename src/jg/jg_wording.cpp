/*
 * Builds the wording of the JG form. directionWords picks the verb for the amount change and for
 * the rank wage change. composeWording joins those verbs with the facts into one sentence: a
 * worker's wording names the technical grade and post wages, and every other category names the
 * duty and rank wages.
 */
#include "jg/jg_wording.h"

#include "common/pub_func.h"

namespace quvela::jg {
namespace {

GbkString g(const char *utf8) { return gbk::fromUtf8(utf8); }

GbkString direction(int64_t oldValue, int64_t newValue)
{
    // Equal values count as a rise, e.g. 500 to 500 gives the rise word.
    return newValue < oldValue ? g("降低") : g("晋升");
}

} // namespace

JgDirections directionWords(int32_t oldAmount, int32_t newAmount, std::string_view oldRankWage,
                            std::string_view newRankWage)
{
    JgDirections words;
    words.amount = direction(oldAmount, newAmount);
    int32_t oldWage = 0, newWage = 0;
    // The rank wage verb follows its own change only when both cells read as integers and differ;
    // otherwise it repeats the amount's verb, e.g. 800 to 800.
    if (TryCellToInt(oldRankWage, oldWage) && TryCellToInt(newRankWage, newWage) && oldWage != newWage)
        words.rankWage = direction(oldWage, newWage);
    else
        words.rankWage = words.amount;
    return words;
}

GbkString composeWording(const JgWordingFacts &f)
{
    const GbkString yuanClose = g(" 元)");
    const GbkString stepWord = g(" 档 ");
    GbkString t = g("根据") + f.fileNo;
    if (f.newCategory == StaffCategory::Worker) {
        t += g("文件规定，拟同意该同志技术等级工资由(") + f.oldPost + " " + f.oldAmount + yuanClose
             + f.amountDirection + g("到(") + f.newPost + " " + f.newAmount + g(" 元），岗位工资");
        // Compared as text, so an unchanged rank wage shortens the clause to the unchanged word,
        // while "800" and " 800" count as a change.
        if (f.oldRankWage != f.newRankWage)
            t += g("由(") + f.oldPost + " " + f.oldStep + stepWord + f.oldRankWage + yuanClose + f.rankWageDirection
                 + g("到(") + f.newPost + " " + f.newStep + stepWord + f.newRankWage + yuanClose;
        else
            t += g("不变");
    } else {
        t += g("文件规定，拟同意该同志职务工资由(") + f.oldPost + " " + f.oldAmount + yuanClose + f.amountDirection
             + g("到(") + f.newPost + " " + f.newAmount + g(" 元)，级别工资");
        if (f.oldRankWage != f.newRankWage)
            t += g("由(") + f.oldStep + stepWord + f.oldRankWage + yuanClose + f.rankWageDirection + g("到(")
                 + f.newStep
                 + stepWord + f.newRankWage + yuanClose;
        else
            t += g("不变");
    }
    t += g("，月增资 ") + f.increase + g(" 元，从 ") + f.startYear + g(" 年 ") + f.startMonth + g(" 月起执行。");
    return t;
}

} // namespace quvela::jg
