// Prompts for tests: answers come from a script, everything shown is recorded.
#pragma once

#include "common/prompts.h"

#include <deque>
#include <string>
#include <vector>

namespace quvela::test {

class ScriptedPrompts : public Prompts
{
public:
    struct Shown
    {
        std::string kind;   // "ask", "message", "error", "problems", "file", "wait"
        GbkString text;     // GBK, as the operation passed it; a file choice's initial folder;
                            // a problem list's lines joined by "\n"
        GbkString caption;  // a file choice's dialog title; a problem list's intro
        MessageIcon icon = MessageIcon::None;
    };

    std::deque<Answer> answers;        // for askYesNo; Yes when the script runs out
    std::deque<GbkString> fileChoices; // for chooseOpenFile; a cancel keeps the last name
    std::vector<Shown> shown;
    std::vector<std::vector<GbkString>> problemLists; // each list shown, line by line
    int waitWindowsOpen = 0;
    // The progress lines the wait windows were given (UTF-8), in order.
    std::vector<std::string> progress;

    Answer askYesNo(const GbkString &text, const GbkString &caption, MessageIcon icon) override;
    void message(const GbkString &text, const GbkString &caption, MessageIcon icon) override;
    void showError(const GbkString &text) override;
    void showProblemList(const GbkString &intro, const std::vector<GbkString> &problems) override;
    GbkString chooseOpenFile(const GbkString &title, const GbkString &initialFolder) override;
    // Nothing for a scripted cancel (an empty choice).
    std::optional<GbkString> chooseOpenFileOrCancel(const GbkString &title, const GbkString &initialFolder) override;
    std::unique_ptr<WaitWindow> showWait(const GbkString &message) override;

    // The texts shown, as UTF-8, in order (questions, messages, errors and problem lists only).
    std::vector<std::string> textsUtf8() const;

private:
    GbkString m_lastFile;
};

} // namespace quvela::test
