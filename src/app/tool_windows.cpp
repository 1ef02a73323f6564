/*
 * Keeps every tool window, with its optional prompts, in a registry that lasts until program end.
 * The QPointer entries turn null when a window is deleted elsewhere, so toolWindows skips them.
 * The first adopt made while an application exists hooks aboutToQuit to deleteToolWindows.
 */
#include "app/tool_windows.h"

#include "common/prompts.h"

#include <QCoreApplication>

namespace quvela::app {

QPointer<QMainWindow> ZwMainForm;
QPointer<QMainWindow> JbMainForm;
QPointer<QMainWindow> JgMainForm;

namespace {

struct Adopted
{
    QPointer<QWidget> window;
    std::unique_ptr<Prompts> prompts;
};

std::vector<Adopted> &adopted()
{
    static std::vector<Adopted> windows;
    return windows;
}

} // namespace

void adoptToolWindow(QWidget *window, std::unique_ptr<Prompts> prompts)
{
    adopted().push_back({window, std::move(prompts)});
    static bool connected = false;
    if (!connected && QCoreApplication::instance()) {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { deleteToolWindows(); });
        connected = true;
    }
}

std::vector<QWidget *> toolWindows()
{
    std::vector<QWidget *> alive;
    for (const Adopted &a : adopted())
        if (a.window)
            alive.push_back(a.window.data());
    return alive;
}

void closeToolWindows()
{
    for (QWidget *window : toolWindows())
        window->close();
}

void deleteToolWindows()
{
    std::vector<Adopted> windows;
    // Swapping empties the registry first. The prompts are released when the local vector goes out
    // of scope, after every window is deleted.
    windows.swap(adopted());
    // The windows go first, then the prompts they used.
    for (const Adopted &a : windows)
        delete a.window.data();
}

} // namespace quvela::app
