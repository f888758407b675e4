#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/base/Console.h"
#include "platform/ui/Text.h"

namespace Platform {
class Fields;
}

// The two text panels that the debug manager opens from its templates. Each writes into a Text that the template
// gives it, and stands still while its object is inactive.

/// Shows the newest lines of the engine console, warnings and errors marked, as they are written on any thread.
class LogConsole : public Platform::Component {
public:
    Ref<Platform::Text> text;
    /// How many of the newest lines are kept and shown.
    int maxLines = 30;

    void Read(Platform::Fields& fields);

private:
    using Lines = std::deque<std::string>;

    void OnCreate() override;
    void OnFrame() override;
    void Teardown() override;

    /// Touched on the main thread only: a line from another thread comes through the main mailbox.
    std::shared_ptr<Lines> m_lines = std::make_shared<Lines>();
    std::shared_ptr<bool> m_changed = std::make_shared<bool>(true);
    Platform::Subscription m_listening;
};

/// Shows the loaded scenes and their objects as an indented tree, refreshed every `refreshInterval` seconds of real
/// time. Inactive objects are marked, and shown without what lies below them.
class HierarchyViewer : public Platform::Component {
public:
    Ref<Platform::Text> text;
    float refreshInterval = 0.5f;
    /// Lines beyond this are left out and counted.
    int maxLines = 60;

    /// The tree as the panel shows it now.
    std::string Describe() const;

    void Read(Platform::Fields& fields);

private:
    void OnFrame() override;

    double m_refreshedAt = -1e9;
};
