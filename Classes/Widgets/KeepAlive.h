#pragma once
// A tap handler may remove the node whose recognizer is still on the call
// stack (an alert closing itself). One more reference, handed to the frame's
// autorelease pool, keeps the node and its recognizer alive until the frame
// ends; everything else holds its references with engine::RefPtr.
#include "base/Ref.h"

inline void keepUntilFrameEnds(engine::Ref* object) {
    if (!object) return;
    object->retain();
    object->autorelease();
}
