#pragma once
// Single-touch and key input. Positions are in points, origin bottom-left.
#include <functional>
#include <vector>

#include "base/Geometry.h"
#include "base/Ref.h"

namespace engine {

class Node;

class Touch {
public:
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    int getId() const { return id_; }

    void begin(int id, Vec2 p) { id_ = id; start_ = previous_ = location_ = p; }
    void moveTo(Vec2 p) { previous_ = location_; location_ = p; }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

// Modifier keys held with a key event (bit set). KEYMOD_REPEAT marks the
// auto-repeat of a held key rather than a press.
enum KeyModifier : unsigned {
    KEYMOD_NONE = 0,
    KEYMOD_CTRL = 1u << 0,
    KEYMOD_SHIFT = 1u << 1,
    KEYMOD_ALT = 1u << 2,
    KEYMOD_REPEAT = 1u << 3,
};

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type t, unsigned keyModifiers = KEYMOD_NONE) : type_(t), modifiers_(keyModifiers) {}
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // Keyboard events: the KeyModifier bits held with the key.
    unsigned getKeyModifiers() const { return modifiers_; }
private:
    Type type_;
    unsigned modifiers_;
    bool stopped_ = false;
};

// The back key keeps the device's code 6. Hosts with a keyboard send the
// other keys as presses (held keys repeat); only the back key also reports
// its release.
enum class KeyCode : int {
    NONE = 0,
    BACK = 6,
    ENTER = 13,
    ESCAPE = 27,
    SPACE = 32,
    // Every letter, so a new letter key needs only its row in KeyTable.def.
    A = 'A', B = 'B', C = 'C', D = 'D', E = 'E', F = 'F', G = 'G', H = 'H', I = 'I', J = 'J', K = 'K', L = 'L', M = 'M',
    N = 'N', O = 'O', P = 'P', Q = 'Q', R = 'R', S = 'S', T = 'T', U = 'U', V = 'V', W = 'W', X = 'X', Y = 'Y', Z = 'Z',
    LEFT_ARROW = 256, RIGHT_ARROW, UP_ARROW, DOWN_ARROW,
};

// What a host lets through of a held key: the keys KeyTable.def marks repeat
// (movement and undo), the others act once per press; and each key repeats at most once a frame,
// so a stalled frame leaves no backlog of repeats to replay after a move.
class KeyRepeatFilter {
public:
    static bool repeats(KeyCode key);
    // Whether this auto-repeat of key goes through.
    bool admitRepeat(KeyCode key);
    void newFrame() { seen_.clear(); }

private:
    std::vector<KeyCode> seen_;
};

class EventListener : public Ref {
public:
    Node* getNode() const { return node_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
protected:
    friend class EventDispatcher;
    Node* node_ = nullptr;  // not retained; the listener goes when the node is cleaned up
    bool enabled_ = true;
    bool registered_ = false;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
private:
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

// What a tool or test sees of touches: the listener that claimed a touch,
// and each node a claimed touch is about to activate (a button's callback, a
// menu item, a tap on a surface). `activating` returning false holds that
// activation back, so a probe can tap everything without changing anything.
struct TouchObserver {
    std::function<void(EventListenerTouchOneByOne*)> claimed;
    std::function<bool(Node*)> activating;
};

// Touch listeners with scene-graph priority: a touch start is offered in
// draw order, topmost first, to listeners whose node is running and shown:
// a listener on an invisible node, or under an invisible ancestor, takes no
// touch. The first that claims it (onTouchBegan true) gets its moves and its
// end or cancel. A swallowing claimer stops the offer there; a non-swallowing
// one lets the listeners below also see the start. Keys go to listeners of
// running nodes whether shown or not.
class EventDispatcher {
public:
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    std::size_t listenerCount() const;
    // The nodes of the enabled touch listeners, for tools and tests that
    // look at what can be touched.
    std::vector<Node*> touchListenerNodes() const;

    // Called by the frame's input phase (hosts queue through the Director).
    void dispatchTouchBegan(Vec2 p);
    void dispatchTouchMoved(Vec2 p);
    void dispatchTouchEnded(Vec2 p);
    void dispatchTouchCancelled(Vec2 p);
    void dispatchKeyPressed(KeyCode code, unsigned modifiers = KEYMOD_NONE);
    void dispatchKeyReleased(KeyCode code, unsigned modifiers = KEYMOD_NONE);
    void clear();

    // The touch in progress (valid between began and ended/cancelled).
    bool isTouchActive() const { return touchActive_; }

    // Widgets call this just before a touch makes `node` act; they act only
    // when it answers true (always, unless an observer holds it back).
    bool activating(Node* node);
    void setTouchObserver(TouchObserver observer) { observer_ = std::move(observer); }

private:
    // Listeners of `kind` whose node is in the running scene, topmost first.
    template <class L>
    std::vector<L*> inDrawOrder() const;
    void finishTouch(Vec2 p, bool cancelled);
    void dispatchKey(KeyCode code, unsigned modifiers, bool released);

    std::vector<RefPtr<EventListener>> listeners_;
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimed_;
    TouchObserver observer_;
    Touch touch_;
    bool touchActive_ = false;
    int nextTouchId_ = 0;
};

}  // namespace engine
