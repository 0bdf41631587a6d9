#pragma once
// The keys the hosts know, read from KeyTable.def: what the game receives
// for each, its name in scripts, and how SDL and the browser call it. No
// host types here; each backend resolves the names itself.
#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/Input.h"

namespace engine {

enum KeyFlag : unsigned {
    KEY_REPEATS = 1u << 0,
    KEY_CTRL = 1u << 1,
    KEY_UNLISTED = 1u << 2,
    KEY_UNNAMED = 1u << 3,
    KEY_FULLSCREEN = 1u << 4,
};

struct KeyBinding {
    const char* name;
    const char* sdlName;
    const char* pageKey;
    KeyCode code;
    unsigned flags;
    const char* help;

    bool isBack() const { return code == KeyCode::BACK; }
    bool isFullscreen() const { return (flags & KEY_FULLSCREEN) != 0; }
    // A key the game receives as a press (not the back key, not the host's own).
    bool isGameKey() const { return code != KeyCode::NONE && code != KeyCode::BACK; }
    bool repeats() const { return (flags & KEY_REPEATS) != 0; }
    bool withCtrl() const { return (flags & KEY_CTRL) != 0; }
    bool inScripts() const { return (flags & KEY_UNNAMED) == 0; }
};

inline constexpr KeyBinding kKeyBindings[] = {
#define KEY(name, sdl, page, code, flags, help) {name, sdl, page, KeyCode::code, flags, help},
#include "input/KeyTable.def"
#undef KEY
};

inline std::span<const KeyBinding> keyBindings() { return kKeyBindings; }

// The row of that name; a name not in the table does not compile.
consteval const KeyBinding& keyNamed(std::string_view name) {
    for (const KeyBinding& k : kKeyBindings)
        if (name == k.name) return k;
    throw "no such key in KeyTable.def";
}

// The row a script may press by that name, or nullptr.
inline const KeyBinding* scriptKey(std::string_view name) {
    for (const KeyBinding& k : kKeyBindings)
        if (k.inScripts() && name == k.name) return &k;
    return nullptr;
}

// The row the page numbers `index`, or nullptr.
inline const KeyBinding* pageKeyAt(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(kKeyBindings)) return nullptr;
    const KeyBinding& k = kKeyBindings[index];
    return *k.pageKey ? &k : nullptr;
}

// The names scripts take, in table order.
inline std::vector<std::string> scriptKeyNames() {
    std::vector<std::string> names;
    for (const KeyBinding& k : kKeyBindings)
        if (k.inScripts()) names.emplace_back(k.name);
    return names;
}

// The names the usage text shows, separated by spaces.
inline std::string listedKeyNames() {
    std::string out;
    for (const KeyBinding& k : kKeyBindings) {
        if (!k.inScripts() || (k.flags & KEY_UNLISTED)) continue;
        if (!out.empty()) out += ' ';
        out += k.name;
    }
    return out;
}

// "Keys: ..." for the usage text: each row's help, wrapped before `width`
// columns, continued lines indented by two.
inline std::string keysHelp(std::size_t width = 110) {
    std::string out = "Keys:", line = out;
    bool first = true;
    for (const KeyBinding& k : kKeyBindings) {
        if (!*k.help) continue;
        const std::string item = std::string(first ? "" : ",") + " " + k.help;
        first = false;
        if (line.size() + item.size() > width && line != "Keys:") {
            out += ",\n ";
            line = " ";
            out += item.substr(1);
            line += item.substr(1);
        } else {
            out += item;
            line += item;
        }
    }
    return out + ".\n";
}

}  // namespace engine
