#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/DeveloperConsole/Backend/ConsoleBackend.h"
#include "Core/DeveloperConsole/Gui/ConsoleGui.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Signal.h"

namespace Core::DeveloperConsole::Scripts::Common {

// The developer console of a scene object, and its static programming interface. Every
// static call does nothing without a live console whose backend is built.
class Console : public engine::Behaviour {
public:
    using Callback = Backend::Command::Callback;

    // Raised with true when the window opens, false when it closes.
    static engine::Signal<void(bool)>& OnStateChanged();

    // The remembered console, else the first active one of the scene.
    static Console* instance();

    static void AddCommand(const std::string& name, const std::string& description,
                           const void* owner, Callback callback);
    static void RemoveCommand(const std::string& name, const void* owner);
    template <class T>
    static void AddVariable(const std::string& name, const std::string& description,
                            std::function<void(T)> setter, const void* owner) {
        if (Console* console = instance(); console && console->m_backend)
            console->m_backend->RegisterVariable<T>(std::move(setter), owner, name, description);
    }
    template <class T>
    static void RemoveVariable(const std::string& name, const void* owner) {
        if (Console* console = instance(); console && console->m_backend)
            console->m_backend->UnregisterVariable<T>(name, owner);
    }
    static void ExecuteLine(const std::string& line);
    static void WriteLine(const std::string& message);

    Gui::ConsoleGui::Options consoleOptions;
    engine::Ref<engine::GameObject> m_consoleRoot;  // not used

    Backend::ConsoleBackend* backend() const { return m_backend.get(); }
    Gui::ConsoleGui* gui() const { return m_gui.get(); }

protected:
    void Awake() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<Console> _instance;

    std::unique_ptr<Backend::ConsoleBackend> m_backend;
    std::unique_ptr<Gui::ConsoleGui> m_gui;
    engine::Signal<void(bool)>::Connection forward_ = 0;
};

}  // namespace Core::DeveloperConsole::Scripts::Common
