#include "widgets/run_buttons.h"

#include "common/run_gate.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace quvela::widgets {

void greyButtonsDuringRuns(RunGate &gate, QWidget &panel)
{
    // The buttons the run greyed; a button grey before the run stays grey after it.
    auto greyed = std::make_shared<std::vector<QPointer<QAbstractButton>>>();
    gate.setListener([panel = QPointer<QWidget>(&panel), greyed](bool running) {
        if (running) {
            if (!panel)
                return;
            for (QAbstractButton *button : panel->findChildren<QAbstractButton *>()) {
                if (!button->isEnabled())
                    continue;
                button->setEnabled(false);
                greyed->emplace_back(button);
            }
            return;
        }
        // A click queued behind the run must find its button greyed, not start the run
        // again.
        QCoreApplication::processEvents();
        for (const QPointer<QAbstractButton> &button : *greyed)
            if (button)
                button->setEnabled(true);
        greyed->clear();
    });
}

} // namespace quvela::widgets
