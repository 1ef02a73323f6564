// How far a save has got, for a wait window: a save that recomputes many formulas or
// rewrites a large sheet takes seconds, and the clerk should see it moving.
#pragma once

#include <cstddef>
#include <functional>

namespace quvela::spreadsheet {

struct SaveProgress
{
    std::size_t formulasDone = 0; // formulas given their new results
    int rowsDone = 0;             // rows of the written sheet copied into the new file
    int rowsTotal = 0;
};

// Called now and then during a save, on the saving thread; may be empty.
using SaveProgressReport = std::function<void(const SaveProgress &)>;

} // namespace quvela::spreadsheet
