/*
 * Ties the console to a scene object's life and routes the static calls to it. Awake builds the
 * backend, then the window on top of it; Update and OnGUI drive the window, and OnDestroy takes
 * both down in reverse. The static calls find their console through instance() and are dropped,
 * not queued, while it has no backend.
 */
#include "Core/DeveloperConsole/Common/Console.h"

#include <exception>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Object.h"

namespace Core::DeveloperConsole::Scripts::Common {

// Created on first use and shared by all consoles, so listeners can connect before one exists.
engine::Signal<void(bool)>& Console::OnStateChanged() {
    static engine::Signal<void(bool)> signal;
    return signal;
}

Console* Console::instance() {
    if (Console* console = _instance.get())
        return console;
    if (!engine::Engine::hasCurrent())
        return nullptr;
    Console* found = engine::Object::FindObjectOfType<Console>();
    // A failed search stores an empty reference, so the next call searches again.
    _instance = found != nullptr ? engine::RefTo(*found) : engine::Ref<Console>();
    return found;
}

void Console::AddCommand(const std::string& name, const std::string& description, const void* owner,
                         Callback callback) {
    // The search can return a console whose Awake has not run yet, hence the separate test of the
    // backend.
    if (Console* console = instance(); console && console->m_backend)
        console->m_backend->RegisterCommand(name, owner, std::move(callback), description);
}

void Console::RemoveCommand(const std::string& name, const void* owner) {
    if (Console* console = instance(); console && console->m_backend)
        console->m_backend->RemoveCommandIfExists(name, owner);
}

void Console::ExecuteLine(const std::string& line) {
    if (Console* console = instance(); console && console->m_backend)
        console->m_backend->ExecuteLine(line);
}

void Console::WriteLine(const std::string& message) {
    if (Console* console = instance(); console && console->m_backend)
        console->m_backend->WriteLine(message);
}

void Console::Awake() {
    // The console that woke last becomes the target of the static calls.
    _instance = engine::RefTo(*this);
    m_backend =
        std::make_unique<Backend::ConsoleBackend>(consoleOptions.LogHandler, consoleOptions);
    try {
        m_gui = std::make_unique<Gui::ConsoleGui>(*m_backend, consoleOptions);
    } catch (const std::exception& error) {
        // Without its skin the window cannot be built; the backend still takes lines.
        engine::Debug::LogError(std::string(error.what()) + "; the console has no window");
        // Leaves m_gui null and forward_ at 0, which the methods below test for.
        return;
    }
    forward_ =
        Gui::ConsoleGui::OnStateChanged().Connect([](bool open) { OnStateChanged().Emit(open); });
}

// A failing line leaves through here to the engine's log, as an exception; the window stays
// usable.
void Console::Update() {
    if (m_gui)
        m_gui->Update();
}

void Console::OnGUI() {
    if (m_gui)
        m_gui->OnGUI();
}

void Console::OnDestroy() {
    // The window's signal is static and outlives this object; a connection left behind would
    // forward each change twice once another console connects.
    if (forward_ != 0)
        Gui::ConsoleGui::OnStateChanged().Disconnect(forward_);
    // The window was built on a reference to the backend, so it goes first.
    m_gui.reset();
    m_backend.reset();
}

}  // namespace Core::DeveloperConsole::Scripts::Common
