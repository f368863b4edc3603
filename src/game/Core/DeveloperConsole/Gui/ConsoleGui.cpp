/*
 * Runs the console window in two steps. Update polls the toggle key, starts opening or closing and
 * slides the panel; OnGUI then draws the history and handles keys and the input line. Written
 * lines arrive through a backend subscription and are measured once into a height cache, which
 * drawing and scrolling share. The typed line, the highlighted suggestion and the history index
 * are shared by key handling, completion and drawing, so a key changes them first and the same GUI
 * call draws the result.
 */
#include "Core/DeveloperConsole/Gui/ConsoleGui.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Core/DeveloperConsole/Common/ConsoleUtility.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/Screen.h"
#include "engine/Time.h"

namespace Core::DeveloperConsole::Scripts::Gui {

using Common::ConsoleUtility;
using engine::Gui;
using engine::Rect;
using engine::Vector2;

namespace {

// Returns the skin's own style, not a copy, so a font size set through the reference changes the
// skin itself.
engine::GuiStyle& NamedStyle(engine::GuiSkin& skin, const char* name) {
    engine::GuiStyle* style = skin.FindStyle(name);
    if (style == nullptr)
        throw std::runtime_error(std::string("Console: the skin has no style '") + name + "'");
    return *style;
}

// Empty parts are kept: "a.b." gives "a", "b" and "", and an empty text gives one empty part. The
// result is therefore never empty, which DrawGroupCommand needs when it takes the index of the
// last part.
std::vector<std::string> SplitAtDots(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(
            text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

float ScreenWidth() {
    return static_cast<float>(engine::Screen::width());
}

// A font size worked out from a typed value, kept to what can be drawn (and converted).
// Below 1 it is 0, which the GUI draws at its default size.
int FontPixels(double size) {
    if (!(size >= 1.0))  // NaN too
        return 0;
    // The limit is tested before the cast, because converting a value outside int's range is
    // undefined. Fractions are cut, so 1.9 becomes 1.
    return size > 1000.0 ? 1000 : static_cast<int>(size);
}

}  // namespace

engine::Signal<void(bool)>& ConsoleGui::OnStateChanged() {
    // Created on first use and shared by all windows, so a listener is not tied to one of them.
    static engine::Signal<void(bool)> signal;
    return signal;
}

// --- the window's names -------------------------------------------------------------

ConsoleGui::OwnedNames::~OwnedNames() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        // A name dropped meanwhile, or made anew by others, is no longer the window's.
        const std::shared_ptr<Backend::Command> registered = it->command.lock();
        std::shared_ptr<Backend::Command> present;
        if (registered && backend_.m_masterDictionary().TryGetValue(it->name, present) &&
            present == registered)
            it->remove(backend_, it->name, owner_);
    }
}

// What can fail comes before the registration, so that one made is always kept.
std::string ConsoleGui::OwnedNames::MakeRoom(const char* name) {
    // Doubling gives capacities of 4, 8, 16 and so on. With a free slot ensured here, the
    // push_back in Keep has nothing to allocate.
    if (entries_.size() == entries_.capacity())
        entries_.reserve(std::max<std::size_t>(4, entries_.capacity() * 2));
    return name;
}

// Runs after the registration has succeeded, so it must not fail; an exception leaving it would
// end the program. The name is looked up before it is moved into the entry, and the weak pointer
// lets the destructor recognise the object without keeping it alive.
void ConsoleGui::OwnedNames::Keep(std::string name, Remove remove) noexcept {
    std::shared_ptr<Backend::Command> command;
    backend_.m_masterDictionary().TryGetValue(name, command);
    entries_.push_back({std::move(name), command, remove});
}

template <class T>
void ConsoleGui::OwnedNames::AddVariable(const char* name,
                                         typename Backend::Variable<T>::Setter setter,
                                         const char* description) {
    std::string key = MakeRoom(name);
    backend_.RegisterVariable<T>(std::move(setter), owner_, key, description);
    // The lambda captures nothing and so converts to a plain function pointer. It carries T with
    // it, so the destructor can remove an int or a float variable without knowing its type.
    Keep(std::move(key), [](Backend::ConsoleBackend& backend, const std::string& variable,
                            const void* owner) { backend.UnregisterVariable<T>(variable, owner); });
}

void ConsoleGui::OwnedNames::AddCommand(const char* name, Backend::Command::Callback callback,
                                        const char* description) {
    std::string key = MakeRoom(name);
    backend_.RegisterCommand(key, owner_, std::move(callback), description);
    Keep(std::move(key), [](Backend::ConsoleBackend& backend, const std::string& command,
                            const void* owner) { backend.RemoveCommandIfExists(command, owner); });
}

ConsoleGui::ConsoleGui(Backend::ConsoleBackend& backend, const Options& options)
    : m_options(options), m_backend(backend) {
    if (!m_options.skin)
        throw std::runtime_error("Console: the options have no skin");
    // From here on the order matters: the styles must be found before SetFontSize writes through
    // them, and the skin must be set before a written line can be measured.
    skin = m_options.skin.get();
    greycolorstr = ConsoleUtility::ToHex(m_options.colors.suggestionGreyed);
    suggestionStyle = &NamedStyle(*skin, "suggestion");
    suggestionActiveStyle = &NamedStyle(*skin, "suggestionActive");
    img_box = NamedStyle(*skin, "img_box").background;
    verticalScrollBarStyle = &NamedStyle(*skin, "verticalScroll");

    m_writeLineSubscription = Backend::ConsoleBackend::WriteLineSubscription(
        m_backend, [this](const std::string& line) { OnWriteLine(line); });
    // Comes before ClosedPosition, which depends on the chosen size. A missing preference reads as
    // 0 and is clamped to 1.
    SetSize(engine::PlayerPrefs::GetInt(kSizePreference, 0));
    // Current and target position start equal, so the first updates move nothing and the window
    // stays undrawn.
    console_currentPosition = console_targetPosition = ClosedPosition();
    // Gives 30 for labels and buttons, 35 for suggestions and 42 for the input field.
    SetFontSize(30);

    m_ownedNames.AddVariable<int>(
        "console.fontSize", [this](int value) { SetFontSize(value); }, "");
    m_ownedNames.AddVariable<float>(
        "console.btnScale", [this](float value) { SetCommandButonScale(value); }, "");
    m_ownedNames.AddVariable<int>(
        "console.size", [this](int value) { SetSize(value); }, "Only 1,2,3");
    m_ownedNames.AddCommand(
        "console.clr", [this](const auto& words) { Clear(words); }, "");
}

// --- settings -------------------------------------------------------------------

void ConsoleGui::SetSize(int size) {
    // Typing 7 gives size 3 now, while 7 is what goes into the preferences.
    consoleSize_ = std::clamp(size, 1, 3);
    // The value as typed is kept; it is clamped again on every start.
    engine::PlayerPrefs::SetInt(kSizePreference, size);
}

void ConsoleGui::SetFontSize(int fontSize) {
    // Held as double so that adding 5 to a very large int cannot overflow before FontPixels limits
    // it.
    const double size = fontSize;
    suggestionStyle->fontSize = FontPixels(size + 5.0);
    suggestionActiveStyle->fontSize = FontPixels(size + 5.0);
    skin->label.fontSize = FontPixels(size);
    skin->button.fontSize = FontPixels(size);
    // Multiplied in float: in double 20 x 1.4 lands just below 28 and would cut to 27.
    skin->textField.fontSize = FontPixels(static_cast<float>(fontSize) * 1.4f);
}

// Works on the current size, so calls add up: 35 scaled by 2 is 70, and by 2 again 140. Only the
// suggestion style changes, and the next SetFontSize replaces the result.
void ConsoleGui::SetCommandButonScale(float scale) {
    suggestionStyle->fontSize = FontPixels(static_cast<float>(suggestionStyle->fontSize) * scale);
}

void ConsoleGui::Clear(const std::vector<std::string>&) {
    // Rows, heights and sum are cleared together, since the height at an index belongs to the row
    // at the same index.
    msgHistory_.clear();
    rowHeights_.clear();
    historyHeight_ = 0.0;
}

void ConsoleGui::OnWriteLine(const std::string& line) {
    // Must come first: the code below subtracts a cached height from the sum, and both have to
    // belong to the present width and font.
    RemeasureWhenLayoutChanged();
    // Only the directly preceding line is compared. The count holds the repeats after the first,
    // so "ok" written three times has count 2 and is shown as "ok   x2".
    if (!msgHistory_.empty() && msgHistory_.back().msg == line) {
        // The repeat mark changes the row's text, and so maybe its height.
        ++msgHistory_.back().count;
        // Takes the old height out of the sum; the new one is added below, on the path shared with
        // new rows.
        historyHeight_ -= rowHeights_.back();
        rowHeights_.back() = MeasureRow(msgHistory_.size() - 1);
    } else {
        msgHistory_.emplace_back(line);
        rowHeights_.push_back(MeasureRow(msgHistory_.size() - 1));
    }
    historyHeight_ += rowHeights_.back();
    ScrollToBottom();
}

// --- measures -------------------------------------------------------------------

float ConsoleGui::ConsoleHeight() const {
    const float height = static_cast<float>(engine::Screen::height());
    // On a screen 900 high, sizes 1, 2 and 3 give 300, 450 and 675.
    switch (consoleSize_) {
        case 2:
            return height / 2.0f;
        case 3:
            return height * 3.0f / 4.0f;
        default:
            return height / 3.0f;
    }
}

float ConsoleGui::ClosedPosition() const {
    // Puts the panel's lower edge 20 px above the screen: a height of 300 gives -320.
    return -(ConsoleHeight() + 20.0f);
}

Rect ConsoleGui::inputFieldRect() const {
    // Follows the panel's lower edge, so the field slides along with it. On a screen 1920 wide it
    // spans 5 to 1815, and the DEL button starts at 1820.
    Rect rect{5.0f, rect_console.y + rect_console.height + 5.0f, ScreenWidth() - 110.0f, 50.0f};
    const float textWidth = skin->textField.CalcSize(console_input).x;
    // A text wider than the field widens it: 1900 px of text gives a width of 1910.
    if (textWidth > rect.width)
        rect.width = textWidth + 10.0f;
    return rect;
}

Vector2 ConsoleGui::InputFieldBottom() const {
    const Rect field = inputFieldRect();
    // The offset uses the measured height of the text, not the field's fixed 50.
    return {field.x, field.y + skin->textField.CalcSize(console_input).y + 5.0f};
}

std::string ConsoleGui::RowText(const MsgData& row) {
    return row.count > 0 ? row.msg + "   x" + std::to_string(row.count) : row.msg;
}

float ConsoleGui::RowTextWidth() const {
    // The panel spans the screen; the last 10 px are the scroll bar's.
    return ScreenWidth() - 10.0f;
}

// Height of the text when laid out at the row width, so a long line that wraps counts with all its
// lines.
float ConsoleGui::CalcHeightForLine(const std::string& text) const {
    return skin->label.CalcHeight(text, RowTextWidth());
}

float ConsoleGui::MeasureRow(std::size_t index) const {
    ++rowMeasures_;
    return CalcHeightForLine(RowText(msgHistory_[index]));
}

// Rebuilds the cache when the row width or label font differs from the last measurement. The
// stored values start at -1, so the first call always gets past the test. It is const because
// reading the content height may trigger it; the cache members are mutable for that.
void ConsoleGui::RemeasureWhenLayoutChanged() const {
    const float width = RowTextWidth();
    const int fontSize = skin->label.fontSize;
    if (width == measuredWidth_ && fontSize == measuredFontSize_)
        return;
    measuredWidth_ = width;
    measuredFontSize_ = fontSize;
    historyHeight_ = 0.0;
    // Restores one height per row before the loop writes by index.
    rowHeights_.resize(msgHistory_.size());
    for (std::size_t i = 0; i < msgHistory_.size(); ++i) {
        rowHeights_[i] = MeasureRow(i);
        historyHeight_ += rowHeights_[i];
    }
}

float ConsoleGui::GetHistoryContentHeight() const {
    RemeasureWhenLayoutChanged();
    return static_cast<float>(historyHeight_);
}

void ConsoleGui::ScrollToBottom() {
    // The full content height is at or beyond the last useful offset, which would be that height
    // less the panel's.
    consoleScrollPosition = {0.0f, GetHistoryContentHeight()};
}

// Linear and not clamped: 5 from 0..10 to 100..200 gives 150, and 15 gives 250. from1 and to1 must
// differ, as their difference is the divisor.
float ConsoleGui::Remap(float value, float from1, float to1, float from2, float to2) {
    return from2 + (value - from1) / (to1 - from1) * (to2 - from2);
}

Rect ConsoleGui::RectWithPadding(Rect rect, int padding) {
    const float p = static_cast<float>(padding);
    // Padding is taken off both sides: 10 px turns 100 x 50 into 80 x 30.
    return {rect.x + p, rect.y + p, rect.width - 2.0f * p, rect.height - 2.0f * p};
}

// --- frame step -------------------------------------------------------------------

void ConsoleGui::Update() {
    const float height = ConsoleHeight();
    // The resting place of the open panel. While a slide is running, the end of this method
    // replaces it with the moving position.
    rect_console = {0.0f, 0.0f, ScreenWidth(), height};
    // True only from the opening Update to the next one, so that OnGUI can focus the field and
    // drop the opening key's character.
    consoleWasOpened = false;
    InputToggleConsole = engine::Input::GetKeyDown(m_options.ConsoleKey);
    // Either the polled key or a request left by ControlInputField toggles. Both flags are cleared
    // together, so the two at once count as one toggle.
    if (InputToggleConsole || GUIToggleConsole) {
        InputToggleConsole = GUIToggleConsole = false;
        if (m_consoleShown) {
            // Restarts the slide; the panel moves on from where it is, even if the previous slide
            // was not finished.
            m_lerpTime = 0.0f;
            m_consoleShown = false;
            console_targetPosition = ClosedPosition();
            OnStateChanged().Emit(false);
        } else {
            console_targetPosition = 0.0f;
            OnStateChanged().Emit(true);
            m_consoleShown = true;
            m_lerpTime = 0.0f;
            console_input.clear();
            consoleWasOpened = true;
            ScrollToBottom();
        }
    }
    // TweenTime has to exceed 0.01 for this block to run at all, which also keeps zero out of the
    // divisions below.
    if (m_lerpTime < m_options.TweenTime - 0.01f) {
        m_lerpTime = std::clamp(m_lerpTime + engine::Time::deltaTime(), 0.0f, m_options.TweenTime);
        // The fraction applies to the distance still left, not to the whole way. With TweenTime
        // 0.5 and frames of 0.1 s the fractions are 0.2, 0.4, 0.6, 0.8 and 1: from -320 to 0 the
        // panel passes -256 and -153.6 and arrives with the fifth step.
        console_currentPosition +=
            (console_targetPosition - console_currentPosition) * (m_lerpTime / m_options.TweenTime);
        rect_console = {0.0f, console_currentPosition, ScreenWidth(), height};
        // Drawing goes on until the panel is practically at its closed position; the tolerance
        // absorbs float rounding.
        drawConsole = std::abs(console_currentPosition - ClosedPosition()) > 1e-3f;
    }
}

// --- GUI step -----------------------------------------------------------------------

void ConsoleGui::OnGUI() {
    if (!drawConsole)
        return;
    Gui::skin(skin);
    // Already false while the panel slides back, so a closing console takes no keys and draws no
    // rows.
    if (m_consoleShown) {
        DrawHistory();
        ControlInputField();
    }
}

void ConsoleGui::DrawHistory() {
    // Also refreshes the row heights when the layout has changed, so it must precede the loop that
    // reads them.
    const float contentHeight = GetHistoryContentHeight();
    const float textWidth = RowTextWidth();
    consoleScrollPosition =
        Gui::BeginScrollView(rect_console, consoleScrollPosition,
                             {rect_console.x, rect_console.y, textWidth, contentHeight});
    // Rows are placed upwards from the lower end, newest first. With a panel of 300 and two rows
    // of 40, the newest is at 260 and the older at 220; when the content is taller than the panel,
    // the start is the content's own end.
    float y = std::max(rect_console.height, contentHeight);
    // Tests before decrementing, because an unsigned index would wrap below 0; an empty history
    // skips the loop.
    for (std::size_t i = msgHistory_.size(); i-- > 0;) {
        const std::string text = RowText(msgHistory_[i]);
        const float rowHeight = rowHeights_[i];
        y -= rowHeight;
        Gui::DrawTexture({0.0f, y, ScreenWidth(), rowHeight}, img_box);
        // As wide as it was measured, or a wrapped row would overlap the next.
        Gui::Label({0.0f, y, textWidth, rowHeight}, text);
    }
    Gui::EndScrollView();
}

void ConsoleGui::RunInput(const std::string& line) {
    // The input is emptied also when the line fails; the failure goes on.
    struct Reset {
        ConsoleGui& gui;
        ~Reset() {
            gui.console_input.clear();
            gui.ScrollToBottom();
        }
    } reset{*this};
    // The line may be console_input itself, passed by reference, so it must not be cleared before
    // this call; Reset clears it on leaving.
    m_backend.ExecuteLine(line);
}

void ConsoleGui::ControlInputField() {
    engine::GuiEvent& event = Gui::currentEvent();
    // Without the consoleWasOpened test, the key press that opened the console would at once
    // request closing. The request is carried out by the next Update.
    if (!consoleWasOpened && event.isKey() && event.keyCode == m_options.ConsoleKey) {
        Gui::FocusControl("");
        GUIToggleConsole = true;
        event.Use();
        return;
    }
    // The opening key's own character comes in the same frame as the key; it is no input.
    if (consoleWasOpened && event.isKey() && event.keyCode == engine::KeyCode::None &&
        event.character != 0 && event.character == static_cast<char32_t>(m_options.ConsoleKey))
        event.Use();
    // Keys are handled before the field is drawn, so the ones marked as used are spent by the time
    // the text field looks at the event.
    if (event.isKey() && Gui::GetNameOfFocusedControl() == INPUT_FIELD_NAME) {
        switch (event.keyCode) {
            case engine::KeyCode::Return:
                event.Use();
                // Without a highlight the typed line runs, otherwise the highlighted suggestion; a
                // highlight with no suggestion behind it runs nothing.
                if (currentSuggestionIndex == -1) {
                    if (!console_input.empty())
                        RunInput(console_input);
                } else if (!currentSuggestion.empty()) {
                    // A copy, because RunInput takes a reference and the member is cleared first.
                    // Clearing beforehand resets the highlight even if the command throws.
                    const std::string line = currentSuggestion;
                    currentSuggestion.clear();
                    currentSuggestionIndex = -1;
                    RunInput(line);
                }
                break;
            case engine::KeyCode::Tab:
                event.Use();
                if (m_options.classicRegim) {
                    // In the classic list, Tab completes the typed text until a row is
                    // highlighted, and then takes that row.
                    if (currentSuggestionIndex == -1)
                        AutoComplete(console_input);
                    else
                        console_input = currentSuggestion;
                } else {
                    AutoComplete2();
                }
                moveCursorToEnd = true;
                break;
            case engine::KeyCode::DownArrow:
                event.Use();
                // Down moves the highlight unless history is being recalled, when it steps to a
                // newer line. Running past the last suggestion is caught while drawing, which
                // wraps to 0.
                if (currentCommandHistoryIndex == -1) {
                    ++currentSuggestionIndex;
                } else {
                    --currentCommandHistoryIndex;
                    SetCmdHistoryItem();
                    moveCursorToEnd = true;
                }
                break;
            case engine::KeyCode::UpArrow:
                event.Use();
                // Up recalls older lines while nothing is highlighted. Otherwise it moves the
                // highlight up; from row 0 it reaches -1, and the next Up enters the history.
                if (currentSuggestionIndex == -1) {
                    ++currentCommandHistoryIndex;
                    SetCmdHistoryItem();
                    moveCursorToEnd = true;
                } else {
                    --currentSuggestionIndex;
                    currentCommandHistoryIndex = -1;
                }
                break;
            default:
                // The line is edited: what Tab took from the list no longer stands for it.
                currentCommandHistoryIndex = -1;
                currentSuggestionIndex = -1;
                currentSuggestion.clear();
                break;
        }
    }
    DrawInputField();
    if (m_options.classicRegim)
        DrawAutoCompleteSuggestions(console_input);
    else
        DrawGroupCommand();
    // Asked for after drawing, when the field has been given its name in this pass.
    if (consoleWasOpened)
        Gui::FocusControl(INPUT_FIELD_NAME);
}

void ConsoleGui::SetCmdHistoryItem() {
    const auto& history = m_backend.m_commandHistory();
    // Index 0 is the newest line: with three lines, 0 reads element 2 and 2 reads element 0, and a
    // further Up stays at 2. An empty history clamps to -1, and at -1 the input is left as it is.
    currentCommandHistoryIndex =
        std::clamp(currentCommandHistoryIndex, -1, static_cast<int>(history.size()) - 1);
    if (history.empty() || currentCommandHistoryIndex == -1)
        return;
    console_input =
        history[history.size() - 1 - static_cast<std::size_t>(currentCommandHistoryIndex)];
}

void ConsoleGui::DrawInputField() {
    Gui::SetNextControlName(INPUT_FIELD_NAME);
    console_input = Gui::TextField(inputFieldRect(), console_input);
    if (moveCursorToEnd) {
        if (engine::TextEditor* editor = Gui::keyboardEditor()) {
            // The editor has its own text, so it gets the new line first; otherwise the cursor
            // would go to the end of the old one.
            editor->text = console_input;
            editor->MoveLineEnd();
        }
        moveCursorToEnd = false;
    }
}

void ConsoleGui::DrawAutoCompleteSuggestions(const std::string& text) {
    // Only a suggestion listed in this drawing can be highlighted; with none listed the
    // highlight selects nothing, and Return runs the line as shown.
    currentSuggestion.clear();
    if (text.empty()) {
        currentSuggestionIndex = -1;
        return;
    }
    const auto entries = m_backend.m_commandsTrie().GetByPrefix(text);
    if (entries.empty())
        currentSuggestionIndex = -1;
    else if (currentSuggestionIndex > static_cast<int>(entries.size()) - 1)
        currentSuggestionIndex = 0;
    const Vector2 origin = InputFieldBottom();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].Key;
        // Shows the typed part in grey and the rest plain: for "con" and "console.clr", "con" is
        // wrapped in colour and "sole.clr" follows.
        sb.clear();
        sb += ConsoleUtility::WrapInColor(greycolorstr, console_input);
        // The minimum keeps the start within the name, since substr throws when it starts past the
        // end.
        sb += name.substr(std::min(console_input.size(), name.size()));
        const Vector2 size = suggestionStyle->CalcSize(sb);
        const Rect row{origin.x, origin.y + static_cast<float>(i) * size.y, size.x, size.y};
        const bool active = static_cast<int>(i) == currentSuggestionIndex;
        if (active) {
            currentSuggestion = name;
            Gui::Label(row, name, suggestionActiveStyle);
        } else {
            Gui::Label(row, sb, suggestionStyle);
        }
        std::shared_ptr<Backend::Command> command;
        if (m_backend.m_masterDictionary().TryGetValue(name, command) &&
            !command->description().empty()) {
            const Vector2 descriptionSize = suggestionStyle->CalcSize(command->description());
            if (!active)
                Gui::color({1.0f, 1.0f, 1.0f, 0.5f});
            Gui::Label({row.x + row.width + 5.0f, row.y, descriptionSize.x, descriptionSize.y},
                       command->description(), suggestionStyle);
            if (!active)
                Gui::color({1.0f, 1.0f, 1.0f, 1.0f});
        }
    }
}

void ConsoleGui::AutoComplete(const std::string& input) {
    const std::vector<std::string> words = m_backend.CComParameterSplit(input);
    // The lookup's result is dereferenced directly below, so an empty dictionary has to be left
    // out here.
    if (words.empty() || m_backend.m_masterDictionary().Count() == 0)
        return;
    const std::string name = m_backend.m_masterDictionary().AutoCompleteLookup(words[0])->name();
    std::string candidate = name;
    // Completes one dotted part at a time. If the lookup gives "console.clr", then "co" becomes
    // "console.", and "console." becomes the full name, as no dot lies at or beyond its length.
    // The search starts at 1, so a leading dot does not end a part.
    for (std::size_t dot = name.find('.', 1); dot != std::string::npos;
         dot = name.find('.', dot + 1)) {
        if (dot >= words[0].size()) {
            candidate = name.substr(0, dot + 1);
            break;
        }
    }
    // A partial completion must not shorten the line: "co first second" has 15 characters,
    // "console." only 8, so the input stays.
    if (candidate.ends_with('.') && candidate.size() < input.size())
        return;
    console_input = candidate;
}

void ConsoleGui::DrawGroupCommand() {
    const Rect field = inputFieldRect();
    if (Gui::Button({ScreenWidth() - 100.0f, field.y, 90.0f, 50.0f}, "DEL"))
        console_input.clear();

    const std::vector<std::string> typed = SplitAtDots(console_input);
    const auto entries = m_backend.m_commandsTrie().GetByPrefix(console_input);
    if (currentSuggestionIndex > static_cast<int>(entries.size()) - 1)
        currentSuggestionIndex = 0;
    const Vector2 origin = InputFieldBottom();
    std::vector<std::string> shown;
    int i = 0;
    for (const auto& entry : entries) {
        const std::string& name = entry.Key;
        // Entries share the typed prefix, so equal length means the complete name has been typed.
        // ENTER is offered instead of a next part, and the listing ends.
        if (name.size() == console_input.size()) {
            const float w = suggestionStyle->CalcSize("ENTER").x;
            if (Gui::Button({origin.x, origin.y + 20.0f, w, w}, "ENTER") && !console_input.empty())
                RunInput(console_input);
            break;
        }
        const std::vector<std::string> parts = SplitAtDots(name);
        // Picks the part being typed. For "console.f" it is part 1, so "console.fontSize" offers
        // "fontSize"; for "con" it is part 0, offered as "console." because more parts follow.
        const std::size_t at = typed.size() - 1;
        std::string segment = at < parts.size() ? parts[at] : std::string();
        if (parts.size() > typed.size())
            segment += ".";
        // Names in one group give the same part, so "console.clr" and "console.size" share a
        // single "console." button.
        if (std::find(shown.begin(), shown.end(), segment) != shown.end())
            continue;
        const Vector2 size = suggestionStyle->CalcSize(segment);
        const Rect rect{origin.x, origin.y + static_cast<float>(i) * size.y * 1.3f, size.x,
                        size.y * 1.3f};
        shown.push_back(segment);
        // The first button is the default, so Tab has something to insert when nothing is
        // highlighted.
        if (i == 0)
            currentSuggestion = segment;
        if (i == currentSuggestionIndex) {
            currentSuggestion = segment;
            Gui::Label(rect, segment, suggestionActiveStyle);
        } else if (Gui::Button(rect, segment)) {
            currentSuggestion = segment;
            AutoComplete2();
        }
        ++i;
    }
}

void ConsoleGui::AutoComplete2() {
    // Only the part after the last dot is replaced: "console.fo" with "fontSize" becomes
    // "console.fontSize". Without a dot the suggestion replaces the whole line.
    const std::size_t dot = console_input.rfind('.');
    if (dot == std::string::npos) {
        console_input = currentSuggestion;
    } else {
        std::string head = console_input.substr(0, dot);
        // Blanks before the dot are dropped, so "console .f" also becomes "console.fontSize". The
        // cast is needed because isspace is undefined for negative char values.
        while (!head.empty() && std::isspace(static_cast<unsigned char>(head.back())))
            head.pop_back();
        console_input = head + "." + currentSuggestion;
    }
    currentSuggestion.clear();
    moveCursorToEnd = true;
}

}  // namespace Core::DeveloperConsole::Scripts::Gui
