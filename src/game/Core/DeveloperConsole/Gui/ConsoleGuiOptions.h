#pragma once

#include <memory>

#include "engine/Gui.h"
#include "engine/KeyCode.h"
#include "engine/Math.h"

namespace Core::DeveloperConsole::Scripts::Gui {

// Set on the Console scene object (ConsoleGui::Options).
struct ConsoleGuiOptions {
    struct Colors {
        engine::Color error = engine::Color::white();
        engine::Color warning = engine::Color::white();
        engine::Color log = engine::Color::white();
        engine::Color command = engine::Color::white();
        engine::Color suggestionGreyed = engine::Color::white();
    };

    engine::KeyCode ConsoleKey = engine::KeyCode::BackQuote;
    float TweenTime = 0.4f;
    int MaxConsoleLines = 120;  // not read: the rows are not limited
    float LinePadding = 10.0f;  // not read
    bool LogHandler = true;
    bool classicRegim = false;
    std::shared_ptr<engine::GuiSkin> skin;
    Colors colors;
};

}  // namespace Core::DeveloperConsole::Scripts::Gui
