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
    std::vector<Entry> entries_;
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace engine
