/*
 * Keeps fonts by id and texts in numbered groups, and draws the visible groups each frame in depth
 * order with sprite 0. BeginFrame gathers visible, non-empty groups into waiting, sorted so that
 * the deepest stands at the back. RenderBehind pops and draws the groups deeper than a given
 * depth. Render draws the rest, then ends the frame by clearing the list and resetting group 0.
 * Either render call begins the frame itself when BeginFrame was not called. Groups and texts are
 * held by value in maps, so a pointer from GetText lasts until its group is erased or replaced.
 */
#include "Gfx/gfx_textman.h"

#include <algorithm>

#include "util/HtmlLog.h"

namespace Gfx {

using Utility::GfxLog;

TextMan::TextMan(D3D9Core& c) : core(c) {
    // Sprite 1 is made but never drawn with here; it still gets the device loss and reset calls.
    sprites[0] = core.CreateSprite(0);
    sprites[1] = core.CreateSprite(1);
    GfxLog().Write(Utility::LOG_ALLOC, "TextMan class created.");
}

TextMan::~TextMan() {
    groups.clear();
    fonts.clear();
    GfxLog().Write(Utility::LOG_RELEASE, "TextMan class destroyed.");
}

void TextMan::LoadFont(int id, const std::string& fontFile, const std::string& faceName, int height,
                       int style) {
    // Assignment through operator[] replaces any earlier font of this id with whatever CreateFont
    // returns.
    fonts[id] = core.CreateFont(fontFile, height, style, faceName, id);
    GfxLog().Write(Utility::LOG_INFO, "TextMan::LoadFont: Font %i loaded", id);
}

bool TextMan::RequestFont(int id, std::shared_ptr<Font>& out) {
    auto found = fonts.find(id);
    if (found == fonts.end()) {
        GfxLog().Write(Utility::LOG_WARNING,
                       "TextMan::RequestFont: Font with id %i cannot be found", id);
        return false;
    }
    out = found->second;
    return true;
}

int TextMan::CreateTextGroup() {
    // Incremented first, so the first id is 1 and 0 stays free. A group made here is visible by
    // default, unlike one made by StoreText.
    ++groupCounter;
    groups[groupCounter] = TextGroup();
    return groupCounter;
}

int TextMan::CreateText(int fontId, const std::string& string, const Geometry::Vector2& position,
                        const Geometry::Vector4& colour, unsigned format, int groupId) {
    Text text;
    // The result is ignored: on failure the font stays null and Draw skips the text.
    RequestFont(fontId, text.font);
    text.text = string;
    text.position = position;
    text.r = colour.x;
    text.g = colour.y;
    text.b = colour.z;
    text.a = colour.w;
    text.format = format;
    return StoreText(text, groupId);
}

int TextMan::AddText(const Text& text, int groupId) {
    return StoreText(text, groupId);
}

int TextMan::StoreText(const Text& text, int groupId) {
    // One counter across all groups keeps text ids unique even between groups.
    ++textCounter;
    auto group = groups.find(groupId);
    if (group == groups.end()) {
        // The one-frame group is always shown; any other made here waits hidden.
        group = groups.emplace(groupId, TextGroup()).first;
        group->second.visible = groupId == 0;
    }
    group->second.texts[textCounter] = text;
    return textCounter;
}

bool TextMan::GetText(Text*& out, int textId, int groupId) {
    auto group = groups.find(groupId);
    if (group == groups.end()) {
        GfxLog().Write(Utility::LOG_WARNING, "TextMan::GetText: Group with id %i does not exit",
                       groupId);
        return false;
    }
    auto text = group->second.texts.find(textId);
    if (text == group->second.texts.end()) {
        GfxLog().Write(Utility::LOG_WARNING,
                       "TextMan::GetText: Text with id %i does not exit in group %i", textId,
                       groupId);
        return false;
    }
    out = &text->second;
    return true;
}

bool TextMan::RemoveTextGroup(int groupId) {
    // erase returns how many were removed, so 0 means the id was unknown.
    if (groups.erase(groupId) == 0) {
        GfxLog().Write(Utility::LOG_WARNING,
                       "TextMan::RemoveTextGroup: Could not find group with id: %i", groupId);
        return false;
    }
    return true;
}

TextGroup* TextMan::FindGroup(int groupId, const char* caller) {
    auto group = groups.find(groupId);
    if (group == groups.end()) {
        GfxLog().Write(Utility::LOG_WARNING, "TextMan::%s: Could not find group with id: %i",
                       caller, groupId);
        return nullptr;
    }
    return &group->second;
}

bool TextMan::SetGroupVisible(int groupId, bool visible) {
    TextGroup* group = FindGroup(groupId, "SetGroupVisible");
    if (group != nullptr) group->visible = visible;
    return group != nullptr;
}

bool TextMan::SetGroupDepth(int groupId, float depth) {
    TextGroup* group = FindGroup(groupId, "SetGroupDepth");
    if (group != nullptr) group->depth = depth;
    return group != nullptr;
}

void TextMan::BeginFrame() {
    waiting.clear();
    for (const auto& [id, group] : groups) {
        if (group.visible && !group.texts.empty()) waiting.push_back(id);
    }
    // Front first, so the deepest stands at the back; equal depths keep the
    // later group nearer the front.
    std::stable_sort(waiting.begin(), waiting.end(), [this](int a, int b) {
        // Every id here was just taken from groups, so operator[] finds an entry and inserts
        // nothing.
        const float depthA = groups[a].depth, depthB = groups[b].depth;
        return depthA < depthB || (depthA == depthB && a > b);
    });
    frameBegun = true;
}

template <class Behind>
bool TextMan::RenderWaiting(Behind behind, bool passEvenIfEmpty) {
    // A render call without BeginFrame begins the frame here.
    if (!frameBegun) BeginFrame();
    Sprite* sprite = sprites[0].get();
    const int w = core.GetParams().backBufferWidth;
    const int h = core.GetParams().backBufferHeight;
    bool begun = false;
    // When asked, the sprite begins even with nothing waiting, so Begin and End are paired at
    // least once.
    if (passEvenIfEmpty && sprite && sprite->GetSprite()) {
        sprite->GetSprite()->Begin(Platform::SPRITE_ALPHABLEND | Platform::SPRITE_SORT_TEXTURE);
        begun = true;
    }
    while (!waiting.empty()) {
        const auto group = groups.find(waiting.back());
        // Because waiting is sorted, the first group that fails the test ends the pass; no group
        // before it is deeper.
        if (group != groups.end() && !behind(group->second.depth)) break;
        waiting.pop_back();
        // A group erased since BeginFrame, or one met without a sprite, is still popped, so it is
        // dropped for this frame.
        if (group == groups.end() || !sprite || !sprite->GetSprite()) continue;
        if (!begun) {
            sprite->GetSprite()->Begin(Platform::SPRITE_ALPHABLEND |
                                       Platform::SPRITE_SORT_TEXTURE);
            begun = true;
        }
        for (auto& text : group->second.texts) text.second.Draw(w, h, *sprite);
    }
    // End is called only when Begin was.
    if (begun) sprite->GetSprite()->End();
    return begun;
}

bool TextMan::IsWaitingBehind(float depth) {
    if (!frameBegun) BeginFrame();
    if (waiting.empty()) return false;
    const auto group = groups.find(waiting.back());
    // An erased group counts as waiting, so a following RenderBehind pops it.
    return group == groups.end() || group->second.depth > depth;
}

bool TextMan::RenderBehind(float depth) {
    // Strictly deeper: a group at exactly this depth stays for a later call.
    return RenderWaiting([depth](float groupDepth) { return groupDepth > depth; }, false);
}

void TextMan::Render() {
    // The frame's last pass is made even when empty, so the sprite's record
    // of what it drew is this frame's.
    RenderWaiting([](float) { return true; }, true);
    frameBegun = false;
    waiting.clear();
    // Replaced with a fresh group, which is visible and at the front by default, dropping group
    // 0's texts and depth.
    groups[0] = TextGroup();
}

void TextMan::OnLostDevice() {
    // Skips sprites and fonts whose creation left no device object.
    for (const auto& sprite : sprites)
        if (sprite && sprite->GetSprite()) sprite->GetSprite()->OnLostDevice();
    for (const auto& font : fonts)
        if (font.second && font.second->GetFont()) font.second->GetFont()->OnLostDevice();
}

// Forwarded to the same sprites and fonts as OnLostDevice, with the same skips.
void TextMan::OnResetDevice() {
    for (const auto& sprite : sprites)
        if (sprite && sprite->GetSprite()) sprite->GetSprite()->OnResetDevice();
    for (const auto& font : fonts)
        if (font.second && font.second->GetFont()) font.second->GetFont()->OnResetDevice();
}

}  // namespace Gfx
