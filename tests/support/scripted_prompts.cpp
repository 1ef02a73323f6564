/*
 * ScriptedPrompts answers every prompt of an operation under test without a person. Each call
 * appends a Shown record of its kind, and answers are taken from the front of the scripted deques,
 * one per call. askYesNo falls back to Yes when its script runs out. chooseOpenFile keeps the last
 * non-empty choice, and chooseOpenFileOrCancel reads the front choice before handing on to it.
 * showWait returns a window that counts itself in waitWindowsOpen while it lives and adds its
 * progress lines to progress; textsUtf8 reads the records back.
 */
#include "support/scripted_prompts.h"

namespace quvela::test {
namespace {

// Holds references into the ScriptedPrompts that made it, which must outlive it; the count goes up
// in the constructor and down in the destructor, so a test sees how many wait windows are still
// open.
class CountedWait : public WaitWindow
{
public:
    CountedWait(int &open, std::vector<std::string> &progress) : m_open(open), m_progress(progress) { ++m_open; }
    ~CountedWait() override { --m_open; }
    void showProgress(const GbkString &progress) override { m_progress.push_back(gbk::toUtf8(progress)); }

private:
    int &m_open;
    std::vector<std::string> &m_progress;
};

} // namespace

// One scripted answer per question: with answers {No}, the first question gets No and every later
// one gets Yes.
Answer ScriptedPrompts::askYesNo(const GbkString &text, const GbkString &caption, MessageIcon icon)
{
    shown.push_back({"ask", text, caption, icon});
    if (answers.empty())
        return Answer::Yes;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedPrompts::message(const GbkString &text, const GbkString &caption, MessageIcon icon)
{
    shown.push_back({"message", text, caption, icon});
}

void ScriptedPrompts::showError(const GbkString &text)
{
    shown.push_back({"error", text, {}, MessageIcon::Error});
}

// Lines are joined with "\n" and no trailing break: {"a", "b"} gives "a\nb", and an empty list
// gives an empty text; the intro goes into caption.
void ScriptedPrompts::showProblemList(const GbkString &intro, const std::vector<GbkString> &problems)
{
    GbkString lines;
    for (const GbkString &problem : problems)
        lines += (lines.empty() ? "" : "\n") + problem;
    shown.push_back({"problems", lines, intro, MessageIcon::Warning});
    problemLists.push_back(problems);
}

GbkString ScriptedPrompts::chooseOpenFile(const GbkString &title, const GbkString &initialFolder)
{
    shown.push_back({"file", initialFolder, title, MessageIcon::None});
    if (!fileChoices.empty()) {
        // An empty scripted choice stands for a cancel: the dialog keeps the last name.
        if (!fileChoices.front().empty())
            m_lastFile = fileChoices.front();
        fileChoices.pop_front();
    }
    // With no scripted choice left, the last chosen name comes back again, or an empty name if
    // none was ever chosen.
    return m_lastFile;
}

std::optional<GbkString> ScriptedPrompts::chooseOpenFileOrCancel(const GbkString &title,
                                                                  const GbkString &initialFolder)
{
    // Must be read before chooseOpenFile pops the front; an exhausted script also counts as a
    // cancel here, although chooseOpenFile would return the last name.
    const bool cancel = fileChoices.empty() || fileChoices.front().empty();
    const GbkString name = chooseOpenFile(title, initialFolder);
    if (cancel)
        return std::nullopt;
    return name;
}

std::unique_ptr<WaitWindow> ScriptedPrompts::showWait(const GbkString &message)
{
    shown.push_back({"wait", message, {}, MessageIcon::None});
    return std::make_unique<CountedWait>(waitWindowsOpen, progress);
}

// The "file" and "wait" records are left out.
std::vector<std::string> ScriptedPrompts::textsUtf8() const
{
    std::vector<std::string> out;
    for (const Shown &s : shown)
        if (s.kind == "ask" || s.kind == "message" || s.kind == "error" || s.kind == "problems")
            out.push_back(gbk::toUtf8(s.text));
    return out;
}

} // namespace quvela::test
