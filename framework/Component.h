#pragma once
// The base of the component layer: objects, owned components and events.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/DesignData.h"

namespace sondrel {

class TObject {
public:
    virtual ~TObject() = default;
};

// An event that says only who raised it: a click, a form's creation.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A component belongs to its owner, which destroys it; it has a name and takes the
// properties the design data gives it.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return Owner_; }
    const std::string& Name() const { return Name_; }
    void SetName(std::string Name) { Name_ = std::move(Name); }

    // Takes one property from the design data; false when this component has none of that
    // name. Derived classes take theirs, then ask their base.
    virtual bool SetDesignProperty(const std::string& Name, const TDesignValue& Value);
    // The event of that name (OnClick, OnCreate), for the design data to bind; null if none.
    virtual TNotifyEvent* Event(const std::string& Name);

protected:
    // Destroys the owned components now, the last created first; a form calls it before
    // its window goes, so that no control outlives the window it sits on.
    void DestroyComponents();

private:
    TComponent* Owner_;
    std::string Name_;
    std::vector<TComponent*> Owned_;
};

}  // namespace sondrel
