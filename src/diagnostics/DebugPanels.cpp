/*
 * Feeds two text panels, one with console lines and one with the scene tree. A console line is
 * marked on the thread that writes it and posted to the main mailbox, whose letters append to a
 * shared deque; the next frame trims the deque and rebuilds the text. The tree is pulled instead:
 * the frame step walks the loaded scenes afresh whenever its interval has passed.
 */
#include "diagnostics/DebugPanels.h"

#include <fmt/core.h>

#include "platform/assets/Fields.h"
#include "platform/async/Mailbox.h"
#include "platform/async/Time.h"
#include "platform/scene/World.h"

using namespace Platform;

namespace {

std::string Marked(Console::Level level, std::string_view line) {
    switch (level) {
        case Console::Level::Warning: return fmt::format("[warning] {}", line);
        case Console::Level::Error: return fmt::format("[error] {}", line);
        case Console::Level::Info: break;
    }
    return std::string(line);
}

}  // namespace

void LogConsole::OnCreate() {
    Mailbox& mailbox = Mailbox::Main();
    // The letters share the lines, not the component, so that one still in the mailbox outlives it harmlessly.
    m_listening =
        Console::Listen([&mailbox, lines = m_lines, changed = m_changed](Console::Level level, std::string_view line) {
            // The line is copied into an owned string before posting, since the letter runs later
            // than this call; `mutable` lets it move that string into the deque.
            mailbox.Post([lines, changed, marked = Marked(level, line)]() mutable {
                lines->push_back(std::move(marked));
                *changed = true;
            });
        });
}

void LogConsole::Teardown() {
    m_listening.Reset();
    Component::Teardown();
}

void LogConsole::OnFrame() {
    // Reading the flag also clears it, so a burst of lines costs one rebuild. It starts true, so
    // the first frame writes the text even when nothing was logged.
    if (!std::exchange(*m_changed, false) || !text) return;
    while (m_lines->size() > std::size_t(std::max(maxLines, 0))) m_lines->pop_front();
    std::string shown;
    for (const std::string& line : *m_lines) {
        shown += line;
        shown += '\n';
    }
    text->text = std::move(shown);
}

void LogConsole::Read(Fields& fields) {
    fields.Read("text", text);
    fields.Read("maxLines", maxLines, 1, 1000);
}

std::string HierarchyViewer::Describe() const {
    std::string tree;
    int lines = 0, left = 0;
    const auto add = [&](int depth, std::string_view name, bool active) {
        // Counting goes on past the limit: with maxLines at 60 and 75 lines in the walk, 60 are
        // written and `left` ends at 15.
        if (lines++ >= maxLines) {
            ++left;
            return;
        }
        tree += fmt::format("{:{}}{}{}\n", "", depth * 2, name, active ? "" : " (inactive)");
    };
    const auto walk = [&](const auto& self, const SceneObject& object, int depth) -> void {
        add(depth, object.name(), object.active());
        if (!object.active()) return;
        for (const Ref<SceneObject>& child : object.transform()->children()) self(self, *child, depth + 1);
    };
    for (const Ref<Scene>& scene : World::Current().scenes()) {
        add(0, scene->name(), true);
        for (const Ref<SceneObject>& root : scene->roots()) walk(walk, *root, 1);
    }
    if (left > 0) tree += fmt::format("… {} more\n", left);
    return tree;
}

void HierarchyViewer::OnFrame() {
    const double now = Time::realTime();
    // The stored time starts far in the past, so the first frame refreshes at once.
    if (now - m_refreshedAt < refreshInterval || !text) return;
    m_refreshedAt = now;
    text->text = Describe();
}

void HierarchyViewer::Read(Fields& fields) {
    fields.Read("text", text);
    fields.Read("refreshInterval", refreshInterval, 0.0f, 60.0f);
    fields.Read("maxLines", maxLines, 1, 1000);
}
