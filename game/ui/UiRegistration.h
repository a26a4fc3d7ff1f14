#pragma once
// The reflection registration of the in-game interface's controls and dialogs: each class under
// its own name (no namespace), with its declared bases (the engine or game base; the resizable
// dialogs name Engine::Controls::CDialog a second time), CMenuImage with its default style
// 0x60000000 (visible and child), and one parameterless constructor, so that the controls
// builder makes them by the "class" of a layer's objects. The mixin CHotelBaseControl is never a
// declared base: the registry's type tests and the default-style search do not see it, while
// Engine::DynamicCast reaches it through the class descriptors.
//
// Every class that mixes CHotelBaseControl in is checked when it registers: its engine control
// must sit at the start of the object (the builder uses the constructed pointer as a control
// pointer) and its descriptor's second-base offset must be the offset a real cast gives; a class
// laid out otherwise throws "... : FAILED : ..." and the program does not start.
//
// Called once from the ordered start-up list (engine/startup). The dashboard button, the combine
// and papers rows' item button, the dashboard controller, the particle static and the two
// statics of a goal line register here too. The classes of the in-game interface that later
// parts of the game build (the panels' own controllers and icon buttons, the game-screen
// dialogs, the goals, objective, combine, papers, love and achievement dialogs) register with
// their own code.
#include <cstddef>
#include <type_traits>

#include "engine/controls/BaseControl.h"
#include "engine/core/base/Exception.h"
#include "game/ui/HotelBaseControl.h"

namespace HotelUi {

void RegisterGameUiTypes();

namespace RegistrationDetail {

// The offset of the B part inside a T as a cast of a T pointer gives it. The storage is only
// used for its address; no T is made in it.
template <class T, class B>
std::ptrdiff_t CastOffset()
{
    alignas(T) static unsigned char storage[sizeof(T)];
    T* object = reinterpret_cast<T*>(storage);
    return reinterpret_cast<unsigned char*>(static_cast<B*>(object)) - storage;
}

// The offset of the mixin part of a T as T's class descriptors give it; -1 when they do not
// reach the mixin.
template <class T>
std::ptrdiff_t DescriptorOffsetOfMixin()
{
    alignas(T) static unsigned char storage[sizeof(T)];
    void* pointer = storage;
    if (!Engine::GetClassDesc<T>()->IsUpcastable(Engine::GetClassDesc<CHotelBaseControl>(), pointer))
        return -1;
    return static_cast<unsigned char*>(pointer) - storage;
}

} // namespace RegistrationDetail

// The layout check of a control class T registered under `name`: its engine control at the
// start of the object, and, when it mixes CHotelBaseControl in, its descriptors placing the
// mixin where a cast does. Throws Engine::CException naming the class otherwise.
template <class T>
void CheckControlLayout(const char* name)
{
    using namespace RegistrationDetail;
    if (CastOffset<T, Engine::Controls::CBaseControl>() != 0)
        throw Engine::CException("HotelUi::CheckControlLayout(...) : FAILED : the engine control of '%s' is not at the "
                                 "start of the object",
                                 name);
    if constexpr (std::is_base_of_v<CHotelBaseControl, T>) {
        if (DescriptorOffsetOfMixin<T>() != CastOffset<T, CHotelBaseControl>())
            throw Engine::CException("HotelUi::CheckControlLayout(...) : FAILED : the class descriptor of '%s' places "
                                     "its CHotelBaseControl part at %d, a cast at %d",
                                     name, int(DescriptorOffsetOfMixin<T>()), int(CastOffset<T, CHotelBaseControl>()));
    }
}

} // namespace HotelUi
