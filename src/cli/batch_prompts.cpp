/*
 * Answers every prompt without a user: questions get Yes, texts go to standard error, and each
 * file choice returns the workbook given at construction or by setWorkbook.
 */
#include "cli/batch_prompts.h"

#include <iostream>

namespace quvela::cli {

Answer BatchPrompts::askYesNo(const GbkString &, const GbkString &, MessageIcon)
{
    return Answer::Yes;
}

void BatchPrompts::message(const GbkString &text, const GbkString &, MessageIcon icon)
{
    // Only an error icon counts as an error here, while showError and showProblemList always set
    // the flag.
    if (icon == MessageIcon::Error)
        m_errorShown = true;
    std::cerr << gbk::toUtf8(text) << '\n';
}

void BatchPrompts::showError(const GbkString &text)
{
    m_errorShown = true;
    std::cerr << gbk::toUtf8(text) << '\n';
}

void BatchPrompts::showProblemList(const GbkString &, const std::vector<GbkString> &problems)
{
    m_errorShown = true;
    for (const GbkString &problem : problems)
        std::cerr << gbk::toUtf8(problem) << '\n';
}

GbkString BatchPrompts::chooseOpenFile(const GbkString &, const GbkString &)
{
    return m_workbook;
}

std::optional<GbkString> BatchPrompts::chooseOpenFileOrCancel(const GbkString &, const GbkString &)
{
    // This never returns a cancel: an empty workbook name comes back as an empty string.
    return m_workbook;
}

std::unique_ptr<WaitWindow> BatchPrompts::showWait(const GbkString &)
{
    return std::make_unique<WaitWindow>();
}

} // namespace quvela::cli
