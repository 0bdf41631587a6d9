/*
 * Caps a label's scale by width, then by height.
 */
#include "Widgets/LabelFit.h"

void fitLabel(engine::Label* label, float scale, float maxWidth, float maxHeight) {
    if (!label) return;
    const engine::Size s = label->getContentSize();
    if (s.width * scale > maxWidth && s.width > 0) scale = maxWidth / s.width;
    // A 200x100 label at scale 1 in 100x40 gets 0.5, then 0.4.
    if (s.height * scale > maxHeight && s.height > 0) scale = maxHeight / s.height;
    label->setScale(scale);
}
