// One form run of a tool window at a time. A second "打印" that reaches the window while
// its forms are being made (a quick double click, a click queued behind a question box)
// must not print them all again.
#pragma once

#include <functional>
#include <utility>

namespace quvela {

class RunGate
{
public:
    // Told when a run begins (true) and ends (false); a window greys its buttons with it.
    using Listener = std::function<void(bool running)>;

    // Held for the length of a run; an empty pass means another run was going on.
    class Pass
    {
    public:
        Pass() = default;
        Pass(Pass &&other) noexcept : m_gate(std::exchange(other.m_gate, nullptr)) {}
        Pass &operator=(Pass &&other) noexcept
        {
            if (this != &other) {
                release();
                m_gate = std::exchange(other.m_gate, nullptr);
            }
            return *this;
        }
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;
        ~Pass() { release(); }

        explicit operator bool() const { return m_gate != nullptr; }
        // Ends the run before the pass goes out of scope.
        void release()
        {
            if (RunGate *gate = std::exchange(m_gate, nullptr))
                gate->leave();
        }

    private:
        friend class RunGate;
        explicit Pass(RunGate *gate) : m_gate(gate) {}
        RunGate *m_gate = nullptr;
    };

    void setListener(Listener listener) { m_listener = std::move(listener); }
    bool running() const { return m_running; }

    // A pass when no run is going on, else an empty one.
    Pass enter()
    {
        if (m_running)
            return Pass();
        m_running = true;
        if (m_listener)
            m_listener(true);
        return Pass(this);
    }

private:
    void leave()
    {
        m_running = false;
        if (m_listener)
            m_listener(false);
    }

    bool m_running = false;
    Listener m_listener;
};

} // namespace quvela
