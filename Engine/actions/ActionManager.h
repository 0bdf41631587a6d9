#pragma once
#include <vector>

#include "base/Ref.h"

namespace engine {

class Action;
class Node;

// Runs the actions of running nodes. Owns (retains) each action until it is
// done or stopped. Safe against actions that stop or remove nodes (and
// themselves) from inside their own step.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();  // where Action is complete
    // Starts the action on target now; its first step (elapsed 0) comes in
    // the next update, or in the update after that when added during one.
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Runs a finite action to its end now, as if its time had passed: each
    // part lands on its end value and each call-back in it runs, in order;
    // then it is removed as a done action is. Endless actions keep running.
    void finishAction(Action* action);
    // finishAction for each action target runs at the time of the call.
    void finishActionsOfTarget(Node* target);
    std::size_t size() const;
    // Whether the next update would step an action (of a running node).
    bool hasActive() const;
    void update(float dt);
    void clear();

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
        bool fresh;      // added during this update: first step next frame
        bool removed;
    };
    void removeWhere(bool (*match)(const Entry&, const void*, int), const void* target, int tag);
    void purge();
    bool isRunning(const Action* action) const;
    std::vector<Entry> entries_;
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace engine
