/*
 * Builds the GBK question and status texts around a print run, with the printer's name and the
 * form count written in decimal.
 */
#include "common/print_run_texts.h"

#include <string>

namespace quvela {

GbkString printQuestionText(const GbkString &printer, int forms)
{
    return gbk::fromUtf8("将在打印机 ") + printer
           + gbk::fromUtf8(" 上打印 " + std::to_string(forms) + " 张审批表，是否继续？");
}

GbkString printedText(const GbkString &printer, int forms)
{
    return gbk::fromUtf8("已在打印机 ") + printer + gbk::fromUtf8(" 上打印 " + std::to_string(forms) + " 张审批表。");
}

} // namespace quvela
