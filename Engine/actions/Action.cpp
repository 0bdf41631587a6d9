/*
 * Changes node properties over time and combines such changes into sequences, groups, repeats and
 * eased versions. An action is created, started on a target and then stepped; a plain interval
 * turns its elapsed time into a fraction and passes it to update(), which writes the property.
 * Composites hand real time to their parts when stepped, and use update() when an easing wrapper
 * drives them by fraction. A part may stop its own composite while it runs, which clears target_,
 * so composites look at target_ again before they go on.
 */
#include "actions/Action.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "scene/Node.h"

namespace engine {

namespace {
// Frame times are float sums of 1/60; a tenth of a millisecond absorbs their
// rounding so that 9 frames make exactly 0.15 s.
constexpr float kTimeEpsilon = 1e-4f;
constexpr float kPi = 3.14159265358979323846f;

// The result belongs to the autorelease pool alone, so the caller has to run it or put it into a
// composite before the pool drains.
template <class T>
T* makeInterval(float duration) {
    T* a = new T();
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}

template <class T>
T* makeInstant() {
    T* a = new T();
    a->autorelease();
    return a;
}

uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    // Floats allow a falling range: 200 to 100 at t = 0.25 gives 175. The clamp below is needed
    // because elastic easing passes t outside 0 to 1, which would otherwise wrap around in a byte.
    float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The time a composite hands its parts this frame: none on its first step
// (which has elapsed 0), the frame's dt after that.
float frameBudget(bool& firstTick, float dt) {
    if (firstTick) {
        firstTick = false;
        return 0;
    }
    return dt;
}

// Starts a part driven through update() (easing) when its turn comes.
void startOnce(FiniteTimeAction* part, Node* target, bool& started) {
    // The flag belongs to the composite, which clears it after stopping the part so that the next
    // one gets started.
    if (started) return;
    started = true;
    part->startWithTarget(target);
}

// Gives `budget` seconds to one part of a composite, starting it first when
// needed (its first step has elapsed 0). Returns true when the part is done;
// `budget` then holds the time it did not use, for the next part.
bool runPart(FiniteTimeAction* part, Node* target, bool& started, float& given, float& budget) {
    if (!started) {
        started = true;
        given = 0;
        part->startWithTarget(target);
        // Uses up the part's first step, which ignores its dt; otherwise the budget handed over
        // below would be lost.
        part->step(0);
    }
    // An instant or zero-length part is done by now and leaves the budget untouched for the next
    // part.
    if (part->isDone()) return true;
    if (budget > 0) {
        part->step(budget);
        given += budget;
        budget = 0;
        if (part->isDone()) {
            // A 0.15 s part that had 0.14 s and now gets 0.02 s returns 0.01 s. The lower bound
            // covers a part that finished a rounding error early.
            budget = std::max(0.0f, given - part->getDuration());
            return true;
        }
    }
    return false;
}
}  // namespace

// --- base ---

void Action::startWithTarget(Node* target) { target_ = target; }
// Composites read a null target_ as the sign that they were stopped.
void Action::stop() { target_ = nullptr; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Lets the same action fire again in the next round of a repeat.
    done_ = false;
}

void ActionInstant::step(float) {
    if (!done_) update(1);
}

void ActionInstant::update(float) {
    if (done_) return;
    // Set before execute(), so that a nested call cannot run it twice. Without a target the action
    // counts as done but does nothing.
    done_ = true;
    // The execute() overrides use target_ unchecked and rely on this test.
    if (target_) execute();
}

bool ActionInterval::initWithDuration(float d) {
    // A negative duration becomes 0, which finishes on the first step.
    duration_ = std::max(0.0f, d);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

// Not done before its first step, even at duration 0, so each action gets to write its end value
// at least once.
bool ActionInterval::isDone() const { return !firstTick_ && elapsed_ >= duration_ - kTimeEpsilon; }

void ActionInterval::step(float dt) {
    if (firstTick_) {
        // The dt of the first step is dropped, since it covers time from before the action began.
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    float t = 1;
    // Uses the same tolerance as isDone(), so the step that finishes the action passes exactly 1.
    // It also keeps a zero duration out of the division. At 0.25 s of 0.5 s, t is 0.5.
    if (duration_ > kTimeEpsilon && elapsed_ < duration_ - kTimeEpsilon) t = std::max(0.0f, elapsed_ / duration_);
    update(t);
}

// --- interval actions ---

MoveTo* MoveTo::create(float duration, const Vec2& to) {
    MoveTo* a = makeInterval<MoveTo>(duration);
    a->to_ = to;
    return a;
}
void MoveTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Read at the start and not in create(), so within a sequence the move begins where the
    // previous part left the node.
    if (t) from_ = t->getPosition();
}
void MoveTo::update(float t) {
    if (!target_) return;
    // The end point is assigned directly, so no rounding error remains in the final position.
    target_->setPosition(t >= 1 ? to_ : from_ + (to_ - from_) * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    MoveBy* a = makeInterval<MoveBy>(duration);
    a->delta_ = delta;
    return a;
}
void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (t) from_ = t->getPosition();
}
void MoveBy::update(float t) {
    // Computed from the start position, so errors do not add up, but a position set by anything
    // else in the meantime is overwritten.
    if (target_) target_->setPosition(from_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float duration, float s) { return create(duration, s, s); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    ScaleTo* a = makeInterval<ScaleTo>(duration);
    a->toX_ = sx;
    a->toY_ = sy;
    return a;
}
void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (t) {
        fromX_ = t->getScaleX();
        fromY_ = t->getScaleY();
    }
}
void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setScale(toX_, toY_);
        return;
    }
    target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    FadeTo* a = makeInterval<FadeTo>(duration);
    a->to_ = opacity;
    return a;
}
void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // FadeIn and FadeOut inherit this, so they begin at the node's current opacity; a FadeIn on a
    // node already at 255 shows no change.
    if (t) from_ = t->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(t >= 1 ? to_ : lerpByte(from_, to_, t));
}

FadeOut* FadeOut::create(float duration) {
    FadeOut* a = makeInterval<FadeOut>(duration);
    a->to_ = 0;
    return a;
}

FadeIn* FadeIn::create(float duration) {
    FadeIn* a = makeInterval<FadeIn>(duration);
    a->to_ = 255;
    return a;
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B(r, g, b));
}
TintTo* TintTo::create(float duration, const Color3B& c) {
    TintTo* a = makeInterval<TintTo>(duration);
    a->to_ = c;
    return a;
}
void TintTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (t) from_ = t->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setColor(to_);
        return;
    }
    // Each channel moves on its own and is rounded and clamped by lerpByte().
    target_->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

RotateBy* RotateBy::create(float duration, float degrees) {
    RotateBy* a = makeInterval<RotateBy>(duration);
    a->delta_ = degrees;
    return a;
}
void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Read again at each start, so a turn of 90 degrees repeated four times adds up to 360.
    if (t) from_ = t->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(from_ + delta_ * t);
}

SkewBy* SkewBy::create(float duration, float dx, float dy) {
    SkewBy* a = makeInterval<SkewBy>(duration);
    a->dx_ = dx;
    a->dy_ = dy;
    return a;
}
void SkewBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (t) {
        fromX_ = t->getSkewX();
        fromY_ = t->getSkewY();
    }
}
void SkewBy::update(float t) {
    if (!target_) return;
    target_->setSkewX(fromX_ + dx_ * t);
    target_->setSkewY(fromY_ + dy_ * t);
}

// Its update() is empty: the duration alone holds back the parts that follow in a sequence.
DelayTime* DelayTime::create(float duration) { return makeInterval<DelayTime>(duration); }

// --- instant actions ---

Place* Place::create(const Vec2& p) {
    Place* a = makeInstant<Place>();
    a->p_ = p;
    return a;
}
void Place::execute() { target_->setPosition(p_); }

Show* Show::create() { return makeInstant<Show>(); }
void Show::execute() { target_->setVisible(true); }

Hide* Hide::create() { return makeInstant<Hide>(); }
void Hide::execute() { target_->setVisible(false); }

CallFunc* CallFunc::create(const std::function<void()>& fn) {
    CallFunc* a = makeInstant<CallFunc>();
    a->fn_ = fn;
    return a;
}
void CallFunc::execute() {
    if (!fn_) return;
    // The call-back may release the last reference to this action.
    const RefPtr<Action> keep(this);
    auto fn = fn_;
    fn();
}

RemoveSelf* RemoveSelf::create() { return makeInstant<RemoveSelf>(); }
// If the cleanup stops the action this is part of, the parts after it do not run, so it belongs at
// the end of a sequence.
void RemoveSelf::execute() { target_->removeFromParentAndCleanup(true); }

// --- sequence ---

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    Sequence* s = new Sequence();
    float total = 0;
    for (FiniteTimeAction* a : actions) {
        // Null entries are left out, so a caller may pass an optional part.
        if (!a) continue;
        s->actions_.push_back(a);
        // The sum matters to the outside: an enclosing composite works out its leftover time from
        // it, and easing scales its fraction by it.
        total += a->getDuration();
    }
    s->initWithDuration(total);
    s->autorelease();
    return s;
}

void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    current_ = 0;
    carry_ = 0;
    started_ = false;
    done_ = false;
}

void Sequence::stop() {
    // Just the current part can be running; earlier ones were stopped as they finished. The index
    // is past the end once the sequence is complete.
    if (started_ && current_ < actions_.size()) actions_[current_]->stop();
    ActionInterval::stop();
}

bool Sequence::isDone() const { return done_; }

void Sequence::step(float dt) {
    if (done_ || !target_) return;
    float budget = frameBudget(firstTick_, dt);
    elapsed_ += budget;
    const RefPtr<Action> keep(this);  // a part may stop and release us
    // Take a 0.1 s move, a call and a 0.2 s fade, with 0.12 s as the second step. The move ends
    // with 0.02 s left, the call runs and uses none of it, and the fade starts and gets the 0.02
    // s, all in one frame.
    while (current_ < actions_.size()) {
        FiniteTimeAction* part = actions_[current_].get();
        bool finished = runPart(part, target_, started_, carry_, budget);
        if (!target_) break;  // stopped from inside the part
        if (!finished) break;
        part->stop();
        ++current_;
        started_ = false;
    }
    // An empty sequence gets here at once and is done on its first step.
    if (target_ && current_ >= actions_.size()) done_ = true;
}

void Sequence::update(float t) {
    // Driven by an easing wrapper: parts run forward to the eased time.
    if (!target_) return;
    // With parts of 1 s and 3 s and t = 0.5, now is 2: the first part gets update(1) and the
    // second (2 - 1) / 3, about 0.33.
    float now = t * duration_;
    float start = 0;
    const RefPtr<Action> keep(this);
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        FiniteTimeAction* part = actions_[i].get();
        float d = part->getDuration();
        // Finished parts are not reopened, even when an eased time swings back into them.
        if (i < current_) {
            start += d;
            continue;
        }
        startOnce(part, target_, started_);
        // Testing t itself makes the last update finish every remaining part, whatever rounding
        // does to the sums.
        if (t >= 1 || now >= start + d - kTimeEpsilon) {
            part->update(1);
            if (!target_) break;
            part->stop();
            ++current_;
            started_ = false;
            start += d;
            continue;
        }
        part->update(d > 0 ? std::max(0.0f, (now - start) / d) : 1);
        break;
    }
    if (target_ && current_ >= actions_.size()) done_ = true;
}

// --- spawn ---

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    Spawn* s = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        s->actions_.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    s->initWithDuration(longest);
    s->autorelease();
    return s;
}

void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    done_ = false;
    // All parts start together, so each reads its starting values before any of them has changed
    // the node.
    for (auto& a : actions_) a->startWithTarget(t);
}

void Spawn::stop() {
    // Parts that finish early are not stopped on their own; they keep their target until the whole
    // group stops.
    for (auto& a : actions_)
        if (a->getTarget()) a->stop();
    ActionInterval::stop();
}

bool Spawn::isDone() const { return done_; }

void Spawn::step(float dt) {
    if (done_ || !target_) return;
    // Remembered because firstTick_ is cleared before the loop, where each part still has to get
    // its own first step of 0.
    bool first = firstTick_;
    if (first) {
        firstTick_ = false;
    } else {
        elapsed_ += dt;
    }
    const RefPtr<Action> keep(this);
    bool all = true;
    for (auto& a : actions_) {
        if (first) {
            a->step(0);
        } else if (!a->isDone()) {
            a->step(dt);
        }
        if (!target_) break;
        // One unfinished part keeps the group going, so parts of 0.1 s and 0.3 s end together
        // after 0.3 s.
        if (!a->isDone()) all = false;
    }
    if (target_ && all) done_ = true;
}

void Spawn::update(float t) {
    if (!target_) return;
    const RefPtr<Action> keep(this);
    for (auto& a : actions_) {
        float d = a->getDuration();
        // Rescales the group's fraction to the part's own length: in a 0.4 s group, t = 0.125 is
        // 0.05 s, which is 0.5 for a 0.1 s part. From t = 0.25 on that part stays at 1.
        float local = (d > kTimeEpsilon) ? std::min(1.0f, t * duration_ / d) : 1.0f;
        if (t >= 1) local = 1;
        a->update(local);
        if (!target_) break;
    }
    if (target_ && t >= 1) done_ = true;
}

// --- repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    Repeat* r = new Repeat();
    r->inner_ = action;
    r->times_ = times;
    r->initWithDuration(action ? action->getDuration() * static_cast<float>(times) : 0);
    r->autorelease();
    return r;
}

void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    done_ = 0;
    carry_ = 0;
    started_ = false;
}

void Repeat::stop() {
    if (inner_ && started_) inner_->stop();
    ActionInterval::stop();
}

// Without an action, or with zero times, the repeat is done before any step.
bool Repeat::isDone() const { return !inner_ || done_ >= times_; }

void Repeat::step(float dt) {
    if (isDone() || !target_) {
        firstTick_ = false;
        return;
    }
    float budget = frameBudget(firstTick_, dt);
    elapsed_ += budget;
    const RefPtr<Action> keep(this);
    // Several rounds can fit into one frame: with rounds of 0.1 s, a step of 0.25 s completes two
    // and gives 0.05 s to the third. An instant action runs all its rounds in the first step.
    while (done_ < times_) {
        bool finished = runPart(inner_.get(), target_, started_, carry_, budget);
        if (!target_ || !finished) break;
        inner_->stop();
        ++done_;
        started_ = false;
    }
}

void Repeat::update(float t) {
    if (!target_ || !inner_) return;
    float d = inner_->getDuration();
    float now = t * duration_;
    unsigned whole = times_;
    // Counts the rounds that should be complete by now: with four rounds of 0.5 s and t = 0.6, now
    // is 1.2 and whole is 2, and the last lines give the third round 0.4. The lower bound keeps a
    // negative time out of the unsigned cast.
    if (t < 1 && d > kTimeEpsilon) whole = std::min(times_, static_cast<unsigned>(std::max(0.0f, now / d + kTimeEpsilon)));
    const RefPtr<Action> keep(this);
    while (done_ < whole && target_) {
        startOnce(inner_.get(), target_, started_);
        // Rounds passed over between two updates still get their end value, so relative changes
        // add up correctly.
        inner_->update(1);
        if (!target_) break;
        inner_->stop();
        ++done_;
        started_ = false;
    }
    if (target_ && done_ < times_ && d > kTimeEpsilon) {
        startOnce(inner_.get(), target_, started_);
        inner_->update(std::clamp((now - static_cast<float>(done_) * d) / d, 0.0f, 1.0f));
    }
}

// --- repeat forever ---

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    // Not a FiniteTimeAction, so it cannot be a part of a sequence, group or repeat and has to run
    // by itself.
    RepeatForever* r = new RepeatForever();
    r->inner_ = action;
    r->autorelease();
    return r;
}

void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    carry_ = 0;
    started_ = false;
    firstTick_ = true;
}

void RepeatForever::stop() {
    if (inner_ && started_) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_ || !inner_) return;
    float budget = frameBudget(firstTick_, dt);
    bool instantInner = inner_->getDuration() <= kTimeEpsilon;
    const RefPtr<Action> keep(this);
    for (;;) {
        bool finished = runPart(inner_.get(), target_, started_, carry_, budget);
        if (!target_ || !finished) break;
        inner_->stop();
        // The next round starts afresh, in this frame if time is left over and otherwise in the
        // next.
        started_ = false;
        // A round that takes no time runs once per frame, not endlessly.
        if (instantInner || budget <= 0) break;
    }
}

// --- easing ---

void ActionEase::initWithAction(ActionInterval* action) {
    inner_ = action;
    initWithDuration(action ? action->getDuration() : 0);
}

void ActionEase::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // The inner action is started but not stepped: the wrapper keeps the time and decides when it
    // is over, and the inner one just receives eased fractions.
    if (inner_) inner_->startWithTarget(t);
}

void ActionEase::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (inner_ && target_) inner_->update(ease(t));
}

float EaseInOut::curve(float t, float rate) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t *= 2;
    // At rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875, as the second half mirrors the
    // first. Rate 1 is linear.
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    EaseInOut* e = new EaseInOut();
    e->rate_ = rate;
    e->initWithAction(action);
    e->autorelease();
    return e;
}

float EaseElasticInOut::curve(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // A period of zero or less would break the divisions below, so 0.45 takes its place.
    if (period <= 0) period = 0.3f * 1.5f;
    // A quarter period of shift makes the sine -1 at the middle, where both halves then give 0.5
    // and join without a jump.
    float s = period / 4;
    t = t * 2 - 1;
    // The swing takes the result below 0 in this half and above 1 in the other, so update()
    // methods have to cope with such values.
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) * 0.5f + 1;
}

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    EaseElasticInOut* e = new EaseElasticInOut();
    e->period_ = period;
    e->initWithAction(action);
    e->autorelease();
    return e;
}

}  // namespace engine
