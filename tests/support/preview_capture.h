// The page a print run hands to the preview window, taken from the window as soon as it
// shows and the window then closed, so that the run's preview call returns.
#pragma once

#include "preview/form_kampreview.h"
#include "preview/page_view.h"
#include "report/rendered_page.h"
#include "support/window_wait.h"

#include <functional>
#include <optional>
#include <source_location>

namespace quvela::test {

// run starts the run ("预览" clicked, or the print driver called); none when the run
// stopped before its preview.
inline std::optional<report::RenderedPage> previewedPage(const std::function<void()> &run,
                                                         std::source_location where = std::source_location::current())
{
    std::optional<report::RenderedPage> page;
    handleWindow<preview::TFormKampreview>(
        "the preview window", run,
        [&page](preview::TFormKampreview *window) {
            const report::PageStore &pages = window->pageView()->pageStore();
            if (!pages.empty())
                page = pages.front();
            window->close();
        },
        kWindowDeadline, where);
    return page;
}

} // namespace quvela::test
