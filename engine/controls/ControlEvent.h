#pragma once
// Event lists of the controls: an ordered list of handlers for one kind of event of one
// control, fired by the control's default operations (set focus, set cursor, the mouse
// operations). A handler holds a member function of its owner and a weak reference to the
// owner; the owner clears the lists it joined (or destroys the controls) before it goes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/Referenced.h"

namespace Engine::Controls {

class CEventControlParams
{
public:
    virtual ~CEventControlParams() = default;
};

// The refuse flag of a set-focus message: a handler sets it to refuse the focus.
class CSetFocusControlParams : public CEventControlParams
{
public:
    explicit CSetFocusControlParams(bool* refuse) : refuseFlag(refuse) {}
    bool* refuseFlag;
};

class CMouseEventControlParams : public CEventControlParams
{
public:
    CMouseEventControlParams(int32_t x_, int32_t y_, int32_t hitCode_, int32_t modifiers_)
        : x(x_), y(y_), hitCode(hitCode_), modifiers(modifiers_)
    {
    }
    int32_t x;
    int32_t y;
    int32_t hitCode;
    int32_t modifiers;
};

template <class TSender, class TParams>
class CControlEvent
{
public:
    class IControlEventHandler
    {
    public:
        virtual ~IControlEventHandler() = default;
        virtual bool Invoke(const ref_ptr<TSender>& sender, const TParams& params) = 0;
    };

    // A member function of the owner taking the sender as the owner's control class. The
    // parameters are not passed on. A handler whose owner is gone does nothing and answers
    // false (the owner is held weakly only).
    template <class TOwner, class TControl = TSender>
    class CEventHandlerFunc : public IControlEventHandler
    {
    public:
        using Function = bool (TOwner::*)(const ref_ptr<TControl>& sender);
        CEventHandlerFunc(TOwner* owner, Function function) : m_owner(owner), m_function(function) {}
        bool Invoke(const ref_ptr<TSender>& sender, const TParams&) override
        {
            ref_ptr<TOwner> owner = m_owner.Lock();
            if (!owner)
                return false;
            ref_ptr<TControl> control(DynamicCast<TControl>(sender.Get()));
            return ((*owner).*m_function)(control);
        }

    private:
        weak_ptr<TOwner> m_owner;
        Function m_function;
    };

    CControlEvent() = default;
    CControlEvent(const CControlEvent&) = delete;
    CControlEvent& operator=(const CControlEvent&) = delete;

    template <class TOwner, class TControl>
    void AddHandler(TOwner* owner, bool (TOwner::*function)(const ref_ptr<TControl>&))
    {
        m_handlers.push_back(std::make_unique<CEventHandlerFunc<TOwner, TControl>>(owner, function));
    }
    void AddHandler(std::unique_ptr<IControlEventHandler> handler) { m_handlers.push_back(std::move(handler)); }

    // Every handler in the order added, each with a new reference to the sender; true when
    // at least one answered true. Handlers added while the list fires run too; the list is
    // walked by index so that such additions cannot invalidate the walk.
    bool Fire(TSender* sender, const TParams& params)
    {
        bool handled = false;
        for (size_t i = 0; i < m_handlers.size(); ++i) {
            ref_ptr<TSender> held(sender);
            if (m_handlers[i]->Invoke(held, params))
                handled = true;
        }
        return handled;
    }
    void Clear() { m_handlers.clear(); }
    size_t GetCount() const { return m_handlers.size(); }

private:
    std::vector<std::unique_ptr<IControlEventHandler>> m_handlers;
};

} // namespace Engine::Controls
