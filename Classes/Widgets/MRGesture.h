/*
 * Holds the listener, the callbacks and the state of the current touch. The constructor registers
 * the listener at once, and owners set their callbacks afterwards; one left unset is skipped.
 * Tracking lasts from the begin to the first swipe or the end of the touch.
 */
#pragma once
// Turns the touches on one node into swipes, touch-downs and pass-through
// began/moved/ended events.
#include <functional>

#include "Data/PuzzleTypes.h"
#include "base/Ref.h"
#include "input/Input.h"
#include "scene/Node.h"

class MRGesture {
public:
    using SwipeCallback = std::function<void(direction)>;
    using TouchDownCallback = std::function<void(engine::Vec2)>;
    using TouchCallback = std::function<void(engine::Touch*, engine::Event*)>;
    using BeginCallback = std::function<bool(engine::Touch*, engine::Event*)>;

    explicit MRGesture(engine::Node* node);
    virtual ~MRGesture();
    // The listener's lambdas capture this, so a copy would share a listener that still calls the
    // first object.
    MRGesture(const MRGesture&) = delete;
    MRGesture& operator=(const MRGesture&) = delete;

    void setSwipeCallBack(SwipeCallback cb) { swipeCallback = std::move(cb); }
    void setTouchDownCallback(TouchDownCallback cb) { touchDownCallback = std::move(cb); }
    void setMovedCallback(TouchCallback cb) { movedCallback = std::move(cb); }
    // A false result refuses the touch; with no callback set it is accepted.
    void setBeginCallback(BeginCallback cb) { beginCallback = std::move(cb); }
    void setEndCallback(TouchCallback cb) { endCallback = std::move(cb); }
    // The distance a drag must exceed to count as a swipe, so a smaller value reports swipes
    // sooner.
    void setMaxSwipeDistance(float d) { swipeDistance = d; }
    float getMaxSwipeDistance() const { return swipeDistance; }
    // Straight distance from the start to the last move, not the path's length; it stays readable
    // until the next begin.
    float getDidMoveFromBeginDistance() const { return movedDistance; }
    bool isTracking() const { return tracking; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);

private:
    bool tracking = false;
    SwipeCallback swipeCallback;
    TouchDownCallback touchDownCallback;
    TouchCallback movedCallback;
    BeginCallback beginCallback;
    TouchCallback endCallback;
    float swipeDistance = 0;
    float movedDistance = 0;
    // A counted reference, so the destructor can still reach the listener after the node has let
    // go of it.
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};
