#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/KeyCode.h"
#include "engine/Math.h"
#include "engine/ScriptableObject.h"

namespace engine {

class TypeRegistry;

// A named look of the immediate-mode GUI. Headless text metrics are fixed so layouts are
// the same on every machine: a glyph (a UTF-8 code point) is fontSize / 2 wide, a line
// fontSize * 1.25 high.
struct GuiStyle {
    std::string name;
    // 0 takes the skin's default size.
    int fontSize = 0;
    // Texture name of the normal-state background; empty for none.
    std::string background;

    static constexpr int kDefaultFontSize = 13;
    int effectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
    // Colour markup ("<color=#RRGGBB>", "</color>") takes no room.
    Vector2 CalcSize(std::string_view text) const;
    // Wrapped at `width`.
    float CalcHeight(std::string_view text, float width) const;
};

// The styles the GUI draws with (data asset "GUISkin"; fields label, button, textField, box,
// customStyles).
class GuiSkin : public ScriptableObject {
public:
    using ScriptableObject::ScriptableObject;

    GuiStyle label{"label", 0, ""};
    GuiStyle button{"button", 0, ""};
    GuiStyle textField{"textfield", 0, ""};
    GuiStyle box{"box", 0, ""};
    std::vector<GuiStyle> customStyles;

    // The first custom style of that name, or none.
    GuiStyle* FindStyle(std::string_view name);
};

enum class GuiEventType { KeyDown, MouseDown, MouseUp, Repaint, Used };

struct GuiEvent {
    GuiEventType type = GuiEventType::Repaint;
    // None for typed characters.
    KeyCode keyCode = KeyCode::None;
    // The typed character (a code point), 0 for other keys.
    char32_t character = 0;
    // GUI space: pixels, origin at the top left, y down.
    Vector2 mousePosition;

    bool isKey() const { return type == GuiEventType::KeyDown; }
    // Later controls see the event as used and ignore it.
    void Use() { type = GuiEventType::Used; }
};

// The editor of the text field that holds the keyboard focus.
struct TextEditor {
    std::string text;
    // A byte offset; the field keeps it between code points.
    std::size_t cursor = 0;
    void MoveLineEnd() { cursor = text.size(); }
};

// What a Repaint event drew, in drawing order, in screen GUI space (scroll offsets applied).
struct GuiDrawn {
    enum class Kind { Label, Button, TextField, Texture };
    Kind kind = Kind::Label;
    Rect rect;
    std::string text;  // the texture name for textures
    std::string style;
    int fontSize = 0;
    Color color = Color::white();
    std::string controlName;
    bool focused = false;
    // The innermost scroll view's visible area, or the screen.
    Rect clip;
};

// Immediate-mode GUI of the current engine, for OnGUI callbacks. Rects are in GUI space
// (origin at the top left, y down). Each frame (engine frame step 8) runs OnGUI once per
// input event of the frame (mouse down/up of the first finger, key presses and typed
// characters, in call order) and then once for a Repaint, which alone records what is drawn.
class Gui {
public:
    static GuiSkin* skin();
    // The skin is not owned; it must outlive its use.
    static void skin(GuiSkin* value);
    static Color color();
    static void color(Color value);

    static GuiEvent& currentEvent();

    static void Label(Rect position, const std::string& text, const GuiStyle* style = nullptr);
    // True on the mouse up over the button of a press that began over it.
    static bool Button(Rect position, const std::string& text, const GuiStyle* style = nullptr);
    // Single line: typed characters, Backspace, Delete and the left and right arrows edit it
    // by whole code points while it holds the keyboard focus (bytes that are no UTF-8 go one
    // at a time); a mouse down over it takes the focus.
    static std::string TextField(Rect position, const std::string& text,
                                 const GuiStyle* style = nullptr);
    static void DrawTexture(Rect position, const std::string& texture);

    // Controls until EndScrollView are placed in `view` coordinates, shifted by the scroll.
    // Returns the scroll clamped to the content.
    static Vector2 BeginScrollView(Rect position, Vector2 scroll, Rect view);
    static void EndScrollView();

    // Names the next control drawn; focus is by name.
    static void SetNextControlName(std::string name);
    static std::string GetNameOfFocusedControl();
    // The empty name drops the keyboard focus.
    static void FocusControl(std::string name);
    // None when no text field holds the focus.
    static TextEditor* keyboardEditor();
};

// The GUI state behind Gui, one per engine.
class GuiSystem {
public:
    // What the last Repaint drew.
    const std::vector<GuiDrawn>& drawn() const { return drawn_; }
    const std::string& focusedControl() const { return focus_; }

    // Engine frame step 8: `events` are the frame's input events; `callGui` runs every
    // OnGUI once.
    template <class F>
    void RunFrame(const std::vector<GuiEvent>& events, F&& callGui) {
        std::vector<GuiDrawn> drawn;
        const auto pass = [&](const GuiEvent& event) {
            Begin(event);
            callGui();
            End();
            if (event.type == GuiEventType::Repaint)
                drawn = std::move(drawn_);
        };
        for (const GuiEvent& event : events)
            pass(event);
        pass(GuiEvent{});  // the frame's Repaint
        drawn_ = std::move(drawn);
    }

private:
    friend class Gui;

    struct Scroll {
        Vector2 offset;
        Rect clip;
    };

    void Begin(const GuiEvent& event);
    void End();
    Rect ToScreen(Rect rect) const;
    Rect Clip() const;
    const GuiStyle& StyleOr(const GuiStyle* style, const GuiStyle GuiSkin::*fallback) const;
    void Record(GuiDrawn::Kind kind, Rect rect, std::string text, const GuiStyle& style,
                std::string controlName, bool focused);
    std::string TakeControlName();

    GuiSkin* skin_ = nullptr;
    Color color_ = Color::white();
    GuiEvent event_;
    std::vector<Scroll> scrolls_;
    std::vector<GuiDrawn> drawn_;
    std::string nextName_;
    std::string focus_;
    std::string editorOwner_;
    TextEditor editor_;
    Vector2 pressPosition_{-1.0f, -1.0f};
    bool pressed_ = false;
    bool releasing_ = false;
    int unnamed_ = 0;
};

void RegisterGuiTypes(TypeRegistry& types);

}  // namespace engine
