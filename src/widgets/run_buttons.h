// The buttons of a tool window while one of its form runs goes on.
#pragma once

namespace quvela {
class RunGate;
}

class QWidget;

namespace quvela::widgets {

// Greys the buttons of panel while a run of gate goes on. When the run ends, the input
// that reached the window meanwhile (the second click of a double click on "打印") is
// handed to the greyed buttons, which drop it, before they take clicks again. The panel
// must outlive the gate's use of it.
void greyButtonsDuringRuns(RunGate &gate, QWidget &panel);

} // namespace quvela::widgets
