/*
 * Describes the console's option types, the console component and the hot key helper to the
 * engine's type registry. Each type gets a text name, and each listed field pairs a name with a
 * pointer to the member. The registry is passed in by the caller and nothing is kept here.
 */
#include "GameTypes.h"

#include "Core/DeveloperConsole/Common/Console.h"
#include "Core/EditorHelpers/HotKeyInspectorHelper.h"
#include "engine/KeyCode.h"
#include "engine/TypeRegistry.h"

// The developer console and the hot keys.
void RegisterDeveloperConsoleTypes(engine::TypeRegistry& types) {
    using Core::DeveloperConsole::Scripts::Common::Console;
    using Options = Core::DeveloperConsole::Scripts::Gui::ConsoleGuiOptions;

    // Looked up first, so an enum that is already registered under this name is not registered
    // again.
    if (types.Find("KeyCode") == nullptr)
        types.RegisterEnum<engine::KeyCode>("KeyCode");
    // The text names are independent of the C++ ones: ConsoleGuiOptions is registered as
    // ConsoleGui.Options, so renaming the C++ type leaves the registered name as it is.
    types.Register<Options::Colors>("Core.DeveloperConsole.Scripts.Gui.ConsoleGui.Options.Colors")
        .Field("error", &Options::Colors::error)
        .Field("warning", &Options::Colors::warning)
        .Field("log", &Options::Colors::log)
        .Field("command", &Options::Colors::command)
        .Field("suggestionGreyed", &Options::Colors::suggestionGreyed);
    types.Register<Options>("Core.DeveloperConsole.Scripts.Gui.ConsoleGui.Options")
        .Field("ConsoleKey", &Options::ConsoleKey)
        .Field("TweenTime", &Options::TweenTime)
        .Field("MaxConsoleLines", &Options::MaxConsoleLines)
        .Field("LinePadding", &Options::LinePadding)
        .Field("LogHandler", &Options::LogHandler)
        .Field("classicRegim", &Options::classicRegim)
        .Field("skin", &Options::skin)
        .Field("colors", &Options::colors);
    types.Register<Console, engine::Behaviour>("Core.DeveloperConsole.Scripts.Common.Console")
        .Field("consoleOptions", &Console::consoleOptions)
        .Field("m_consoleRoot", &Console::m_consoleRoot);
    types.Register<Core::EditorHelpers::HotKeyInspectorHelper, engine::Behaviour>(
        "Core.EditorHelpers.HotKeyInspectorHelper");
}
