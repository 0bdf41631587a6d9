#include "base/Ref.h"

#include <algorithm>

#include "base/Log.h"

namespace engine {

Ref::~Ref() = default;

// A count of 0 means the object is being destroyed: release() deletes it
// when the count reaches 0, and nothing else sets it there.
void Ref::retain() {
    if (refCount_ == 0) {
        // A handle taken from inside the destructor must not bring it back.
        Log::write("Ref: retain of an object that is being destroyed; ignored");
        return;
    }
    ++refCount_;
}

void Ref::release() {
    // The count is read once, while the object is alive; after the delete
    // nothing here touches it.
    const unsigned count = refCount_;
    if (count == 0) {
        Log::write("Ref: release of an object that is being destroyed; ignored");
        return;
    }
    refCount_ = count - 1;
    if (count == 1) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (object) objects_.push_back(object);
}

void AutoreleasePool::clear() {
    // Releasing may destroy objects whose destructors autorelease again, so
    // drain until nothing is left.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* r : batch) r->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
