// How the fixed set of sources is shared out by priority.
#include <vector>

#include "AudioTestSetup.h"

namespace AudioTest {
namespace {

using Audio::Emitter;
using EmitterPtr = std::shared_ptr<Emitter>;

class SourceSharing : public AudioSetup {
protected:
    // Every one of the three sources busy with a non-looping "event" sound
    // that waits to play.
    void FillWithEvents() {
        // A fatal failure inside Start only returns from this helper, so wrapping it here, and
        // wrapping the helper in each test, also stops the test.
        ASSERT_NO_FATAL_FAILURE(Start(3));
        for (int i = 0; i < 3; ++i) {
            events.push_back(audio->GetEmitter("Event"));
            ASSERT_NE(events.back(), nullptr);
        }
        // Once all three sources are taken, any later request can only be met by stealing one.
        ASSERT_EQ(audio->GetPool().GetFreeCount(), 0u);
    }
    // Emitters in the order they were taken, so events[0] holds the oldest source and events[2]
    // the newest.
    std::vector<EmitterPtr> events;
};

TEST_F(SourceSharing, HigherOrEqualPriorityTakesTheOldestEventSourceLowerGetsNothing) {
    ASSERT_NO_FATAL_FAILURE(FillWithEvents());
    // Read before the steal, because afterwards events[0] no longer holds this source.
    const ALuint oldest = events[0]->GetSource();
    EmitterPtr ui = audio->GetEmitter("Ui");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->GetSource(), oldest);
    EXPECT_FALSE(events[0]->HasSource());

    // "Ambiance" ranks below "Event", so it gets nullptr and takes no source.
    EXPECT_EQ(audio->GetEmitter("Ambiance"), nullptr);

    // With events[0] already robbed, the oldest event source left is events[1]'s, so an equal
    // priority steals that one and events[2] keeps its own.
    const ALuint next = events[1]->GetSource();
    EmitterPtr event = audio->GetEmitter("Event");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetSource(), next);
    EXPECT_FALSE(events[1]->HasSource());
    EXPECT_TRUE(events[2]->HasSource());
}

TEST_F(SourceSharing, StolenEmittersAreDroppedAndTheSourceIsNotFreedTwice) {
    ASSERT_NO_FATAL_FAILURE(FillWithEvents());
    EmitterPtr ui = audio->GetEmitter("Ui");
    ASSERT_NE(ui, nullptr);
    // The robbed events[0] is dropped here without giving its source back: three stay active and
    // none free, since freeing it would list the source that ui now holds.
    audio->UpdateEmitters();
    EXPECT_EQ(audio->GetPool().GetActive().size(), 3u);
    EXPECT_EQ(audio->GetPool().GetFreeCount(), 0u);
    // Two plays and a stop leave ui finished, so the next update returns its source to the free
    // list exactly once.
    ui->Play();
    ui->Play();
    ui->Stop();
    audio->UpdateEmitters();
    EXPECT_EQ(audio->GetPool().GetFreeCount(), 1u);
}

TEST_F(AudioSetup, APlayingLoopIsNeverStolenAStoppedOneIs) {
    // There is only one source, so every request after the first must steal it or fail.
    ASSERT_NO_FATAL_FAILURE(Start(1));
    EmitterPtr loop = audio->GetEmitter("LoopAmbiance");
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->GetLoop());
    EXPECT_EQ(audio->GetEmitter("Ui"), nullptr);  // waiting to play counts as live
    loop->Play();
    EXPECT_EQ(audio->GetEmitter("Event"), nullptr);
    EXPECT_TRUE(loop->HasSource());
    loop->Stop();
    // Once stopped, the loop no longer counts as live, and the event takes its source.
    EmitterPtr event = audio->GetEmitter("Event");
    ASSERT_NE(event, nullptr);
    EXPECT_FALSE(loop->HasSource());
}

TEST_F(AudioSetup, NoSourcesMeansNothingPlays) {
    // Start(0) builds an empty pool, so both an emitter request and the one-shot PlaySound fail,
    // with nothing to steal.
    ASSERT_NO_FATAL_FAILURE(Start(0));
    EXPECT_EQ(audio->GetPool().GetCount(), 0u);
    EXPECT_EQ(audio->GetEmitter("Ui"), nullptr);
    EXPECT_FALSE(audio->PlaySound("Ui"));
}

TEST_F(AudioSetup, AWavBufferIsSharedAndCountsItsEmitters) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // "Event" and "Ambiance" load the same WAV, so both get one cached buffer that counts two
    // attached emitters.
    EmitterPtr a = audio->GetEmitter("Event");
    EmitterPtr b = audio->GetEmitter("Ambiance");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->GetBuffer(), b->GetBuffer());
    EXPECT_EQ(a->GetBuffer()->GetAttachedCount(), 2u);
    // Kept as a raw pointer so the count can be read from the buffer itself after the updates
    // below.
    Audio::IBuffer* shared = a->GetBuffer();
    a->Play();
    a->Play();
    a->Stop();
    audio->UpdateEmitters();
    EXPECT_EQ(shared->GetAttachedCount(), 1u);
    // b still holds the buffer, so the purge keeps it cached; once b has stopped too, the second
    // purge empties the cache.
    audio->GetResources().PurgeUnused();
    EXPECT_EQ(audio->GetResources().GetCachedCount(), 1u);
    b->Play();
    b->Play();
    b->Stop();
    audio->UpdateEmitters();
    audio->GetResources().PurgeUnused();
    EXPECT_EQ(audio->GetResources().GetCachedCount(), 0u);
}

}  // namespace
}  // namespace AudioTest

namespace AudioTest {
namespace {

TEST_F(AudioSetup, AnEmitterThatCannotTakeItsBufferGivesTheSourceBack) {
    ASSERT_NO_FATAL_FAILURE(Start(2));
    ASSERT_NE(audio->GetResources().GetBuffer("hit"), nullptr);
    audio->GetResources().ReleaseAll();  // the cached buffer is no longer valid
    // The emitter cannot take the released buffer, so the request fails and both sources go back
    // to the free list.
    EXPECT_EQ(audio->GetEmitter("Event"), nullptr);
    EXPECT_EQ(audio->GetPool().GetFreeCount(), 2u);
    // Sharing out every source again must not meet a stale emitter.
    std::shared_ptr<Audio::Emitter> a = audio->GetEmitter("Ui");
    // Three requests over two sources: c steals the oldest source, which is a's, so a ends with
    // none.
    std::shared_ptr<Audio::Emitter> b = audio->GetEmitter("Ui");
    std::shared_ptr<Audio::Emitter> c = audio->GetEmitter("Ui");
    EXPECT_NE(a, nullptr);
    EXPECT_NE(c, nullptr);
    EXPECT_FALSE(a->HasSource());
}

}  // namespace
}  // namespace AudioTest
