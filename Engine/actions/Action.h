#pragma once
// Timed actions. Times in seconds. An action advances by each frame's dt
// while its node is running. The first step of a newly run action has
// elapsed 0 (an instant action at the head of a sequence runs in the frame in
// which the sequence is first stepped); each later step adds that frame's dt.
// Actions run during a frame's action update are first stepped in the next
// frame. Leftover time carries across the parts of a sequence, so an instant
// action inside a sequence runs in the frame in which its turn comes.
#include <functional>
#include <vector>

#include "base/Color.h"
#include "base/Geometry.h"
#include "base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const = 0;
    virtual void step(float dt) = 0;
    // t in [0, 1].
    virtual void update(float t) = 0;
    Node* getTarget() const { return target_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;  // not retained: the node owns its actions
    int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;
    void update(float t) override;  // runs execute() once
    virtual void execute() = 0;

private:
    bool done_ = false;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return elapsed_; }

protected:
    float elapsed_ = 0;
    bool firstTick_ = true;
};

// --- interval actions ---
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& to);
    void startWithTarget(Node* t) override;
    void update(float t) override;
protected:
    Vec2 to_, from_;
};
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;
protected:
    Vec2 delta_, from_;
};
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;
protected:
    float toX_ = 1, toY_ = 1, fromX_ = 1, fromY_ = 1;
};
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float t) override;
protected:
    uint8_t to_ = 255, from_ = 255;
};
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float duration, const Color3B& c);
    void startWithTarget(Node* t) override;
    void update(float t) override;
protected:
    Color3B to_, from_;
};
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* t) override;
    void update(float t) override;
protected:
    float delta_ = 0, from_ = 0;
};
class SkewBy : public ActionInterval {
public:
    static SkewBy* create(float duration, float dx, float dy);
    void startWithTarget(Node* t) override;
    void update(float t) override;
protected:
    float dx_ = 0, dy_ = 0, fromX_ = 0, fromY_ = 0;
};
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
};

// --- instant actions ---
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& p);
    void execute() override;
private:
    Vec2 p_;
};
class Show : public ActionInstant {
public:
    static Show* create();
    void execute() override;
};
class Hide : public ActionInstant {
public:
    static Hide* create();
    void execute() override;
};
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& fn);
    void execute() override;
private:
    std::function<void()> fn_;
};
// Removes the target from its parent (with cleanup).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void execute() override;
};

// --- composition ---
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(A*... actions) { return create(std::vector<FiniteTimeAction*>{actions...}); }
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    void step(float dt) override;
    bool isDone() const override;
private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::size_t current_ = 0;
    float carry_ = 0;      // time given to the current part so far
    bool started_ = false; // the current part has been started
    bool done_ = false;
};
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(A*... actions) { return create(std::vector<FiniteTimeAction*>{actions...}); }
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    void step(float dt) override;
    bool isDone() const override;
private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    bool done_ = false;
};
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    void step(float dt) override;
    bool isDone() const override;
private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1, done_ = 0;
    float carry_ = 0;       // time given to the current round so far
    bool started_ = false;  // the current round has been started
};
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}
    bool isDone() const override { return false; }
private:
    RefPtr<FiniteTimeAction> inner_;
    float carry_ = 0;       // time given to the current round so far
    bool started_ = false;  // the current round has been started
    bool firstTick_ = true;
};

// --- easing (wraps an interval action; end points are exact) ---
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
protected:
    void initWithAction(ActionInterval* action);  // retains it
    virtual float ease(float t) const = 0;
private:
    RefPtr<ActionInterval> inner_;
};
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    static float curve(float t, float rate);
private:
    float ease(float t) const override { return curve(t, rate_); }
    float rate_ = 2;
};
class EaseElasticInOut : public ActionEase {
public:
    static EaseElasticInOut* create(ActionInterval* action, float period = 0.3f);
    static float curve(float t, float period);
private:
    float ease(float t) const override { return curve(t, period_); }
    float period_ = 0.3f;
};

}  // namespace engine
