#pragma once
// All screen text: fonts by id, and texts in groups. A caller makes a group,
// puts texts into it, keeps their ids (or pointers from GetText), changes
// them in place and removes the whole group when done. Group 0 is emptied
// after every frame, so its texts show for one frame only.
//
// A group has a screen-space depth, like the quads of the render queue's UI
// layer: the greater depth draws first. While the UI layer draws, the queue
// calls RenderBehind before each quad, so texts behind it go first; its text
// layer then calls Render for the rest. A group whose depth was never set
// draws with the rest, over every quad.
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Gfx/gfx_d3d9core.h"
#include "Gfx/gfx_text.h"
#include "util/GeometryVector.h"

namespace Gfx {

struct TextGroup {
    static constexpr float kFront = -std::numeric_limits<float>::infinity();

    std::map<int, Text> texts;
    bool visible = true;
    float depth = kFront;
};

class TextMan : public IDeviceListener {
public:
    // Makes sprites 0 and 1 through the core; texts are drawn with sprite 0.
    explicit TextMan(D3D9Core& core);
    ~TextMan() override;
    TextMan(const TextMan&) = delete;
    TextMan& operator=(const TextMan&) = delete;

    // style: 0 regular, 1 bold, 2 italic, 3 bold italic. The result, even an
    // empty one, replaces any font of that id.
    void LoadFont(int id, const std::string& fontFile, const std::string& faceName, int height,
                  int style);
    bool RequestFont(int id, std::shared_ptr<Font>& out);

    // Group ids start at 1; 0 is the one-frame group.
    int CreateTextGroup();
    // Text ids start at 1 and are unique over all groups. A group that does
    // not exist yet is made, hidden. A missing font leaves the text unseen.
    int CreateText(int fontId, const std::string& text, const Geometry::Vector2& position,
                   const Geometry::Vector4& colour, unsigned format, int groupId);
    int AddText(const Text& text, int groupId);
    // The pointer stays valid until the group goes (group 0: the next Render).
    bool GetText(Text*& out, int textId, int groupId);
    bool RemoveTextGroup(int groupId);
    // Shows or hides a group.
    bool SetGroupVisible(int groupId, bool visible);
    bool SetGroupDepth(int groupId, float depth);

    // A frame's drawing starts: every visible group waits to be drawn.
    void BeginFrame();
    // Draws the waiting groups deeper than `depth`, deepest first (groups of
    // one depth in the order they were made); true when it drew any.
    bool RenderBehind(float depth);
    // Whether a group deeper than `depth` waits to be drawn this frame.
    bool IsWaitingBehind(float depth);
    // Draws every group still waiting and ends the frame: group 0 is emptied.
    void Render();
    // Sprite 0, which the texts are drawn with.
    const std::shared_ptr<Sprite>& GetTextSprite() const { return sprites[0]; }

    void OnLostDevice() override;
    void OnResetDevice() override;

private:
    int StoreText(const Text& text, int groupId);
    // The group, or null with a warning naming the caller.
    TextGroup* FindGroup(int groupId, const char* caller);
    // Draws waiting groups while `behind` holds for their depth.
    template <class Behind>
    bool RenderWaiting(Behind behind, bool passEvenIfEmpty);

    D3D9Core& core;
    std::shared_ptr<Sprite> sprites[2];
    std::map<int, std::shared_ptr<Font>> fonts;
    std::map<int, TextGroup> groups;
    int groupCounter = 0;
    int textCounter = 0;
    // This frame's groups still to draw, deepest last, so they pop off the back.
    std::vector<int> waiting;
    bool frameBegun = false;
};

}  // namespace Gfx
