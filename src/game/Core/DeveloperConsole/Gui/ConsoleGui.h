#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/DeveloperConsole/Backend/ConsoleBackend.h"
#include "Core/DeveloperConsole/Gui/ConsoleGuiOptions.h"
#include "engine/Gui.h"
#include "engine/Math.h"
#include "engine/Signal.h"

namespace Core::DeveloperConsole::Scripts::Gui {

// The console's window: a panel sliding down from the top edge with the written lines
// (repeats collapsed), an input line below it with history recall, and completion either as
// a classic list with Tab or as buttons for the next part of a dotted name.
class ConsoleGui {
public:
    using Options = ConsoleGuiOptions;

    struct MsgData {
        explicit MsgData(std::string message) : msg(std::move(message)) {}
        std::string msg;
        int count = 0;
    };

    static constexpr const char* INPUT_FIELD_NAME = "ifield";
    static constexpr const char* kSizePreference = "grelmconsole.size";

    static engine::Signal<void(bool)>& OnStateChanged();

    // Throws std::runtime_error when the options have no skin or it lacks a named style, and
    // the backend's error when one of the window's names is taken by another kind; whatever
    // the window registered before is taken out again. The backend must outlive the window.
    ConsoleGui(Backend::ConsoleBackend& backend, const Options& options);
    ConsoleGui(const ConsoleGui&) = delete;
    ConsoleGui& operator=(const ConsoleGui&) = delete;

    // Every frame, and for every GUI event.
    void Update();
    void OnGUI();

    void SetFontSize(int fontSize);
    void SetCommandButonScale(float scale);
    void SetSize(int size);
    void Clear(const std::vector<std::string>& words);
    void OnWriteLine(const std::string& line);

    float ConsoleHeight() const;
    float ClosedPosition() const;
    engine::Rect inputFieldRect() const;
    engine::Vector2 InputFieldBottom() const;
    float GetHistoryContentHeight() const;
    // The width the rows are measured and drawn at.
    float RowTextWidth() const;
    float CalcHeightForLine(const std::string& text) const;

    void ScrollToBottom();
    void HandleInput(const std::string& text) { m_backend.ExecuteLine(text); }
    static float Remap(float value, float from1, float to1, float from2, float to2);
    static engine::Rect RectWithPadding(engine::Rect rect, int padding);

    // State, for the console's users and tests.
    bool consoleShown() const { return m_consoleShown; }
    bool isDrawn() const { return drawConsole; }
    int consoleSize() const { return consoleSize_; }
    const std::vector<MsgData>& msgHistory() const { return msgHistory_; }
    const std::string& input() const { return console_input; }
    int suggestionIndex() const { return currentSuggestionIndex; }
    // How many rows were measured so far: once per new or changed row, not per line written.
    long long rowMeasures() const { return rowMeasures_; }
    engine::Rect panel() const { return rect_console; }

private:
    // The names the window registered, taken out again when it ends (also when its constructor
    // throws after some of them), so that no callback is left that points at it. As the
    // registry's rule has it, the window stays in each name's owner list.
    class OwnedNames {
    public:
        OwnedNames(Backend::ConsoleBackend& backend, const void* owner)
            : backend_(backend), owner_(owner) {}
        OwnedNames(const OwnedNames&) = delete;
        OwnedNames& operator=(const OwnedNames&) = delete;
        ~OwnedNames();

        template <class T>
        void AddVariable(const char* name, typename Backend::Variable<T>::Setter setter,
                         const char* description);
        void AddCommand(const char* name, Backend::Command::Callback callback,
                        const char* description);

    private:
        using Remove = void (*)(Backend::ConsoleBackend&, const std::string& name,
                                const void* owner);
        struct Entry {
            std::string name;
            std::weak_ptr<Backend::Command> command;  // the object the name stood for
            Remove remove;
        };
        std::string MakeRoom(const char* name);
        void Keep(std::string name, Remove remove) noexcept;

        Backend::ConsoleBackend& backend_;
        const void* owner_;
        std::vector<Entry> entries_;
    };

    void DrawHistory();
    void ControlInputField();
    void DrawInputField();
    void DrawAutoCompleteSuggestions(const std::string& text);
    void DrawGroupCommand();
    void AutoComplete(const std::string& input);
    void AutoComplete2();
    void SetCmdHistoryItem();
    void RunInput(const std::string& line);
    static std::string RowText(const MsgData& row);
    float MeasureRow(std::size_t index) const;
    void RemeasureWhenLayoutChanged() const;

    Options m_options;
    engine::GuiSkin* skin = nullptr;
    Backend::ConsoleBackend& m_backend;
    bool m_consoleShown = false;
    bool drawConsole = false;
    bool consoleWasOpened = false;
    bool InputToggleConsole = false;
    bool GUIToggleConsole = false;
    bool moveCursorToEnd = false;
    int consoleSize_ = 1;
    float m_lerpTime = 0.0f;
    engine::Rect rect_console;
    float console_targetPosition = 0.0f;
    float console_currentPosition = 0.0f;
    engine::Vector2 consoleScrollPosition;
    int currentSuggestionIndex = -1;
    std::string currentSuggestion;
    int currentCommandHistoryIndex = -1;
    std::string console_input;
    engine::GuiStyle* suggestionStyle = nullptr;
    engine::GuiStyle* suggestionActiveStyle = nullptr;
    engine::GuiStyle* verticalScrollBarStyle = nullptr;
    std::string img_box;
    std::string sb;
    std::string greycolorstr;
    std::vector<MsgData> msgHistory_;
    // A cache of the rows' heights, kept beside the rows: each row is measured once, and all
    // again only when the label font or the width changes.
    mutable std::vector<float> rowHeights_;
    mutable double historyHeight_ = 0.0;  // their sum
    mutable float measuredWidth_ = -1.0f;
    mutable int measuredFontSize_ = -1;
    mutable long long rowMeasures_ = 0;
    engine::Vector2 scrollPosition;
    // Last, so that they end first; also when the constructor throws part-way.
    OwnedNames m_ownedNames{m_backend, this};
    Backend::ConsoleBackend::WriteLineSubscription m_writeLineSubscription;
};

}  // namespace Core::DeveloperConsole::Scripts::Gui
