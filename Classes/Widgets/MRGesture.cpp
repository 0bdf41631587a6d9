/*
 * Registers a touch listener on a node and sorts its events into callbacks. A begin starts
 * tracking; the first move beyond swipeDistance reports one swipe and stops it, and a touch that
 * ends while still tracked counts as a touch-down. The moved and end callbacks run whether or not
 * a swipe was found.
 */
#include "Widgets/MRGesture.h"

#include <cmath>

#include "base/Log.h"
#include "scene/Director.h"

MRGesture::MRGesture(engine::Node* node) {
    engine::Director* director = engine::Director::getInstance();
    // One threshold serves both axes: 75 on a screen 750 wide.
    swipeDistance = 0.1f * director->getVisibleSize().width;
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    if (!node) {
        engine::Log::write("MRGesture: no node to listen on");
        return;
    }
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), node);
}

MRGesture::~MRGesture() {
    // The listener may outlive us (it goes with its node): make it inert.
    listener_->setEnabled(false);
    // The old lambdas hold a pointer to this object, so they are replaced and not just switched
    // off.
    listener_->onTouchBegan = [](engine::Touch*, engine::Event*) { return false; };
    listener_->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener_->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    listener_->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
}

bool MRGesture::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    tracking = true;
    movedDistance = 0;
    if (beginCallback && !beginCallback(touch, event)) return false;
    return true;
}

void MRGesture::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (movedCallback) movedCallback(touch, event);
    const engine::Vec2 s = touch->getStartLocation();
    const engine::Vec2 p = touch->getLocation();
    const float d = swipeDistance;
    direction found = DIRECTION_NONE;
    if (tracking) {
        // Horizontal is tested first: with a distance of 75, a drag of 120 left and 200 up reports
        // left. A move of exactly 75 reports nothing.
        if (s.x - p.x > d)
            found = DIRECTION_LEFT;
        else if (s.x - p.x < -d)
            found = DIRECTION_RIGHT;
        else if (s.y - p.y > d)
            found = DIRECTION_DOWN;
        else if (s.y - p.y < -d)
            found = DIRECTION_UP;
        // Cleared before the callback, so one touch gives at most one swipe and no touch-down
        // after it.
        if (found != DIRECTION_NONE) tracking = false;
    }
    if (found != DIRECTION_NONE && swipeCallback) swipeCallback(found);
    movedDistance = std::sqrt((s.x - p.x) * (s.x - p.x) + (p.y - s.y) * (p.y - s.y));
}

void MRGesture::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    // The members are read again after this callback, so the gesture must outlive it even if the
    // callback removes the node; MRButton sees to that with keepUntilFrameEnds.
    if (endCallback) endCallback(touch, event);
    if (tracking && touchDownCallback) touchDownCallback(touch->getLocation());
    tracking = false;
}

// Cancelling takes the same path, so an owner can rely on its end callback to undo a pressed
// state.
void MRGesture::onTouchCancelled(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }
