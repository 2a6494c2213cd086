#pragma once
// The per-frame draw list: nine layers filled during the scene update and
// drawn, in layer order but the unculled particles (6) before the UI layer
// (5), by the device's render pass, which empties them.
// The UI layer draws from the greatest depth (position z) to the least, and
// texts of the text manager take their turns among its quads by their depth.
// Consecutive instanced items of one look are merged into batches; with
// instancing off each of them is drawn on its own, with the same look.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "Gfx/gfx_d3d9core.h"
#include "Gfx/gfx_drawobj.h"

namespace Gfx {

class Camera;
class TextMan;

struct QueueItem {
    int32_t effectTag = 0;
    int32_t modelTag = 0;
    int32_t textureTag = -1;
    std::shared_ptr<IDrawObj> object;
};

// The active camera, empty when there is none.
using CameraSource = std::function<std::shared_ptr<Camera>()>;
class RenderQueue;
// Adds the frame's particle systems to the queue (layers 3 and 6).
using ParticleSource = std::function<void(RenderQueue& queue)>;

class RenderQueue : public ISceneRenderer {
public:
    static constexpr uint32_t kLayerCount = 9;
    enum Layer : uint32_t {
        LAYER_SKY = 0,
        LAYER_OPAQUE = 1,
        LAYER_TRANSLUCENT_BLEND = 2,
        LAYER_TRANSLUCENT = 3,
        LAYER_FADED = 4,
        LAYER_UI = 5,
        LAYER_PARTICLES = 6,
        LAYER_TEXT = 7,
        LAYER_OVERLAY = 8,
    };

    RenderQueue();
    // Logs the largest draw-call counts seen.
    ~RenderQueue() override;
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // False, with a warning, for a layer past 8 or an object whose top state
    // lacks an effect or a model: such an item could not be keyed or drawn.
    bool Add(uint32_t layer, const std::shared_ptr<IDrawObj>& object);
    void Render(const DevicePtr& device) override;

    void SetCameraSource(CameraSource source) { cameraSource = std::move(source); }
    void SetTextMan(TextMan* texts) { textMan = texts; }
    // Called as layer 3 is set up, after its sort: particles come last there.
    void SetParticleSource(ParticleSource source) { particleSource = std::move(source); }
    // On (the default): instanced items share draw calls. Off: one each.
    void SetInstancing(bool on) { instancing = on; }
    bool GetInstancing() const { return instancing; }

    const std::list<QueueItem>& GetLayer(uint32_t layer) const { return layers[layer]; }
    int32_t GetDrawCalls() const { return drawCalls; }
    int32_t GetDrawCallsWithoutInstancing() const { return drawCallsWithoutInstancing; }
    int32_t GetMaxDrawCalls() const { return maxDrawCalls; }
    int32_t GetMaxDrawCallsWithoutInstancing() const { return maxDrawCallsWithoutInstancing; }

    // Orders layers 1, 4, 3 and 5 as they are drawn.
    void Sort();

private:
    void SetUpLayer(uint32_t layer, const DevicePtr& device);
    // Texts deeper than a UI quad draw before it (see TextMan).
    void DrawTextsBehind(float depth, const DevicePtr& device);

    std::vector<std::list<QueueItem>> layers;
    int32_t drawCalls = 0;
    int32_t drawCallsWithoutInstancing = 0;
    int32_t maxDrawCalls = 0;
    int32_t maxDrawCallsWithoutInstancing = 0;
    CameraSource cameraSource;
    TextMan* textMan = nullptr;
    ParticleSource particleSource;
    bool instancing = true;
};

}  // namespace Gfx
