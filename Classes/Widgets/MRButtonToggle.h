#pragma once
// A stack of picture buttons of which one is shown; a tap shows the next
// one (cyclically) and reports its index.
#include <functional>
#include <string>
#include <vector>

#include "Widgets/MRButton.h"
#include "Widgets/MRLayer.h"

class MRButtonToggle : public MRLayer {
public:
    using Callback = std::function<void(int index)>;

    static MRButtonToggle* createWithArray(const std::vector<std::string>& pictures);
    virtual bool initWithArray(const std::vector<std::string>& pictures);

    void updateButtons();
    void clicked(engine::Ref* sender);
    void setIndex(int index);
    int getIndex() const { return index; }
    void setCallback(Callback cb) { callback = std::move(cb); }
    const std::vector<engine::RefPtr<MRButton>>& getButtons() const { return buttons; }

protected:
    Callback callback;
    int index = 0;
    std::vector<engine::RefPtr<MRButton>> buttons;
};
