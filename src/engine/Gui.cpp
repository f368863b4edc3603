/*
 * Runs an immediate-mode GUI: a control reacts to the current event during its own call and leaves
 * a draw record only when that event is a Repaint. Begin resets the state of one event and End
 * closes it, with the control calls in between. Focus, the text editor and the press position
 * outlive the event, which is how a press and its lift, two separate events, meet in one button.
 * Open scroll views form a stack that shifts rectangles for hit tests and draw records alike.
 */
#include "engine/Gui.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/TypeRegistry.h"
#include "engine/Utf8.h"

namespace engine {

namespace {

// Characters that take room, one per code point: colour tags are markup.
std::size_t VisibleLength(std::string_view text) {
    std::size_t count = 0;
    char32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const std::string_view rest = text.substr(i);
            const bool open = rest.starts_with("<color=");
            if (open || rest.starts_with("</color>")) {
                const std::size_t close = rest.find('>');
                // A tag without its '>' falls through and is counted as plain text.
                // "<color=#ff0000>Hi</color>" counts 2.
                if (close != std::string_view::npos) {
                    i += close + 1;
                    continue;
                }
            }
        }
        ++count;
        i += NextCodePoint(text, i, code);
    }
    return count;
}

// Passes on each piece between newlines, the last one even when it is empty: "" gives one line and
// "a\n" gives two.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        f(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

GuiSystem& State() {
    return Engine::current().gui();
}

}  // namespace

Vector2 GuiStyle::CalcSize(std::string_view text) const {
    // At font size 13, "ab\nabcd" has a widest line of 4 glyphs of 6.5 and two lines of 16.25, so
    // it measures 26 by 32.5.
    const float glyph = effectiveFontSize() * 0.5f;
    std::size_t widest = 0;
    int lines = 0;
    ForEachLine(text, [&](std::string_view line) {
        widest = std::max(widest, VisibleLength(line));
        ++lines;
    });
    return {static_cast<float>(widest) * glyph,
            static_cast<float>(lines) * effectiveFontSize() * 1.25f};
}

float GuiStyle::CalcHeight(std::string_view text, float width) const {
    const float glyph = effectiveFontSize() * 0.5f;
    // Whole glyphs that fit on a line: width 30 at font size 13 gives 30 / 6.5, rounded down to 4.
    // The minimum of 1 keeps a narrow or negative width from causing a division by zero below.
    const std::size_t perLine = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::floor(std::max(width, 0.0f) / glyph)));
    std::size_t lines = 0;
    ForEachLine(text, [&](std::string_view line) {
        // Division rounded up: 9 glyphs at 4 per line take (9 + 3) / 4 = 3 lines. An empty line
        // would give 0 but still takes one. Wrapping goes by glyph count and pays no heed to
        // words.
        lines += std::max<std::size_t>(1, (VisibleLength(line) + perLine - 1) / perLine);
    });
    return static_cast<float>(lines) * effectiveFontSize() * 1.25f;
}

GuiStyle* GuiSkin::FindStyle(std::string_view name) {
    // The result points into customStyles, so adding or removing styles can leave it dangling.
    for (GuiStyle& style : customStyles) {
        if (style.name == name)
            return &style;
    }
    return nullptr;
}

// --- the state ----------------------------------------------------------------

void GuiSystem::Begin(const GuiEvent& event) {
    event_ = event;
    // A scroll view left open or a name left untaken in one event must not reach the next.
    scrolls_.clear();
    drawn_.clear();
    nextName_.clear();
    unnamed_ = 0;
    color_ = Color::white();
    if (event.type == GuiEventType::MouseDown) {
        // Kept beyond this event, because the lift comes in a later one and Button compares both
        // places.
        pressPosition_ = event.mousePosition;
        pressed_ = true;
    }
    // Noted now, since a button that uses the event changes its type to Used before End runs.
    releasing_ = event.type == GuiEventType::MouseUp;
}

void GuiSystem::End() {
    // A lift over no button ends the press all the same.
    if (releasing_)
        pressed_ = false;
}

Rect GuiSystem::ToScreen(Rect rect) const {
    // The offsets of nested views add up. A view at (10, 20) scrolled by (0, 50) has the offset
    // (10, -30), so a control at (0, 60) inside it lands at (10, 30).
    for (const Scroll& scroll : scrolls_) {
        rect.x += scroll.offset.x;
        rect.y += scroll.offset.y;
    }
    return rect;
}

Rect GuiSystem::Clip() const {
    if (scrolls_.empty())
        return {0.0f, 0.0f, static_cast<float>(Screen::width()),
                static_cast<float>(Screen::height())};
    return scrolls_.back().clip;
}

const GuiStyle& GuiSystem::StyleOr(const GuiStyle* style, const GuiStyle GuiSkin::*fallback) const {
    // Static because the function returns a reference to it, used when there is neither a style
    // nor a skin.
    static const GuiStyle plain;
    if (style != nullptr)
        return *style;
    if (skin_ != nullptr)
        return skin_->*fallback;
    return plain;
}

void GuiSystem::Record(GuiDrawn::Kind kind, Rect rect, std::string text, const GuiStyle& style,
                       std::string controlName, bool focused) {
    if (event_.type != GuiEventType::Repaint)
        return;
    // Offset, colour and clip are taken as they stand at this call, so changing them later affects
    // only the controls that follow.
    drawn_.push_back({kind, ToScreen(rect), std::move(text), style.name, style.effectiveFontSize(),
                      color_, std::move(controlName), focused, Clip()});
}

std::string GuiSystem::TakeControlName() {
    // Taking the name empties it, so it serves one control. Labels and buttons take names too and
    // move the count on: an unnamed label followed by two unnamed fields get "#0", "#1" and "#2".
    // A control issued in only some events therefore shifts the names, and the focus, of unnamed
    // fields after it.
    std::string name = std::exchange(nextName_, {});
    // Unnamed fields still need a name to hold the focus; the count repeats every event.
    if (name.empty())
        name = "#" + std::to_string(unnamed_++);
    return name;
}

// --- the facade ---------------------------------------------------------------

GuiSkin* Gui::skin() {
    return State().skin_;
}
void Gui::skin(GuiSkin* value) {
    State().skin_ = value;
}
Color Gui::color() {
    return State().color_;
}
void Gui::color(Color value) {
    State().color_ = value;
}
GuiEvent& Gui::currentEvent() {
    // This is the live event: calling Use() on it hides it from the controls that follow in the
    // same pass.
    return State().event_;
}

void Gui::Label(Rect position, const std::string& text, const GuiStyle* style) {
    GuiSystem& gui = State();
    gui.Record(GuiDrawn::Kind::Label, position, text, gui.StyleOr(style, &GuiSkin::label),
               gui.TakeControlName(), false);
}

bool Gui::Button(Rect position, const std::string& text, const GuiStyle* style) {
    GuiSystem& gui = State();
    const Rect screen = gui.ToScreen(position);
    // The name is taken on every event, not just on Repaint, so that unnamed controls after this
    // one keep their numbers.
    gui.Record(GuiDrawn::Kind::Button, position, text, gui.StyleOr(style, &GuiSkin::button),
               gui.TakeControlName(), false);
    GuiEvent& event = gui.event_;
    if (event.type == GuiEventType::MouseDown && screen.Contains(event.mousePosition)) {
        // The press is only claimed here, which keeps it from controls further on; the click is
        // reported on the lift.
        event.Use();
        return false;
    }
    // Both ends of the press must lie in the button, so sliding onto it or off it before lifting
    // is no click.
    if (event.type == GuiEventType::MouseUp && gui.pressed_ &&
        screen.Contains(event.mousePosition) && screen.Contains(gui.pressPosition_)) {
        event.Use();
        gui.pressed_ = false;
        return true;
    }
    return false;
}

std::string Gui::TextField(Rect position, const std::string& text, const GuiStyle* style) {
    GuiSystem& gui = State();
    const std::string name = gui.TakeControlName();
    const Rect screen = gui.ToScreen(position);
    GuiEvent& event = gui.event_;
    if (event.type == GuiEventType::MouseDown && screen.Contains(event.mousePosition)) {
        // The focus moves before the test below, so the field is already focused within this same
        // call.
        gui.focus_ = name;
        event.Use();
    }
    std::string result = text;
    const bool focused = !gui.focus_.empty() && gui.focus_ == name;
    if (focused) {
        TextEditor& editor = gui.editor_;
        // One editor serves all fields. A field that newly owns it loads its own text and puts the
        // cursor at the end.
        if (gui.editorOwner_ != name) {
            gui.editorOwner_ = name;
            editor = {text, text.size()};
        } else if (editor.text != text) {
            // The caller's text wins, so a caller must pass the returned text back in on the next
            // call or the edit is lost.
            editor.text = text;
        }
        // Text set from outside may leave the cursor inside a letter.
        editor.cursor = CodePointBoundary(editor.text, std::min(editor.cursor, editor.text.size()));
        if (event.type == GuiEventType::KeyDown) {
            bool handled = true;
            char32_t code = 0;
            // Control characters such as a newline are not inserted, which keeps the field to a
            // single line.
            if (event.character >= 32 && event.character != 127) {
                std::string typed;
                AppendUtf8(typed, event.character);
                editor.text.insert(editor.cursor, typed);
                editor.cursor += typed.size();
            } else if (event.keyCode == KeyCode::Backspace) {
                if (editor.cursor > 0) {
                    // Steps back over a whole code point: in "aé" the cursor goes from byte 3 to 1
                    // and two bytes are erased.
                    const std::size_t start = PreviousCodePoint(editor.text, editor.cursor);
                    editor.text.erase(start, editor.cursor - start);
                    editor.cursor = start;
                }
            } else if (event.keyCode == KeyCode::Delete) {
                if (editor.cursor < editor.text.size())
                    editor.text.erase(editor.cursor,
                                      NextCodePoint(editor.text, editor.cursor, code));
            } else if (event.keyCode == KeyCode::LeftArrow) {
                if (editor.cursor > 0)
                    editor.cursor = PreviousCodePoint(editor.text, editor.cursor);
            } else if (event.keyCode == KeyCode::RightArrow) {
                if (editor.cursor < editor.text.size())
                    editor.cursor += NextCodePoint(editor.text, editor.cursor, code);
            } else {
                // The event stays unused, so later controls can still react to the key.
                handled = false;
            }
            if (handled)
                event.Use();
        }
        result = editor.text;
    }
    gui.Record(GuiDrawn::Kind::TextField, position, result, gui.StyleOr(style, &GuiSkin::textField),
               name, focused);
    return result;
}

void Gui::DrawTexture(Rect position, const std::string& texture) {
    GuiSystem& gui = State();
    static const GuiStyle none;
    // Takes no control name, so a name that is set waits for the next label, button or field.
    gui.Record(GuiDrawn::Kind::Texture, position, texture, none, {}, false);
}

Vector2 Gui::BeginScrollView(Rect position, Vector2 scroll, Rect view) {
    GuiSystem& gui = State();
    // Content 500 high in an area 200 high scrolls from 0 to 300; content that fits cannot scroll
    // at all.
    const float maxX = std::max(0.0f, view.width - position.width);
    const float maxY = std::max(0.0f, view.height - position.height);
    scroll.x = std::clamp(scroll.x, 0.0f, maxX);
    scroll.y = std::clamp(scroll.y, 0.0f, maxY);
    // Must come before the push: the area is placed in the enclosing view and must not be shifted
    // by its own scroll.
    const Rect clip = gui.ToScreen(position);
    gui.scrolls_.push_back({{position.x - scroll.x, position.y - scroll.y}, clip});
    return scroll;
}

void Gui::EndScrollView() {
    GuiSystem& gui = State();
    // A surplus EndScrollView does nothing.
    if (!gui.scrolls_.empty())
        gui.scrolls_.pop_back();
}

void Gui::SetNextControlName(std::string name) {
    State().nextName_ = std::move(name);
}
std::string Gui::GetNameOfFocusedControl() {
    return State().focus_;
}

void Gui::FocusControl(std::string name) {
    GuiSystem& gui = State();
    gui.focus_ = std::move(name);
    // Giving up the editor makes a field that regains the focus reload its text, with the cursor
    // at the end.
    if (gui.focus_.empty())
        gui.editorOwner_.clear();
}

TextEditor* Gui::keyboardEditor() {
    GuiSystem& gui = State();
    // After FocusControl the editor may still hold another field's text, until the newly focused
    // field has run once.
    if (gui.focus_.empty() || gui.editorOwner_ != gui.focus_)
        return nullptr;
    return &gui.editor_;
}

void RegisterGuiTypes(TypeRegistry& types) {
    // The registered names are separate strings, so renaming a C++ member leaves them unchanged.
    types.Register<GuiStyle>("GUIStyle")
        .Field("name", &GuiStyle::name)
        .Field("fontSize", &GuiStyle::fontSize)
        .Field("background", &GuiStyle::background);
    types.Register<GuiSkin, ScriptableObject>("GUISkin")
        .Field("label", &GuiSkin::label)
        .Field("button", &GuiSkin::button)
        .Field("textField", &GuiSkin::textField)
        .Field("box", &GuiSkin::box)
        .Field("customStyles", &GuiSkin::customStyles);
}

}  // namespace engine
