#pragma once
// The one ordered list of registrations that runs at start-up, before the
// application object is made: every class and value type that data files or
// code name as text enters the reflection registry here, and the few global
// tables that must be filled before the first frame are set up.
//
// Libraries never register from static initialisers (the linker drops
// unreferenced objects of static libraries, and the order across files is not
// defined). Each library exposes plain registration functions instead, and this
// list calls them in the fixed order; the order decides the numbering of class
// descriptors and the layout of the registry's arena, not correctness (a type
// named before its own registration is made empty and completed later).
//
// A subsystem whose types are registered here adds its call at its place in the
// list (the comments in StartupRegistration.cpp mark the places of subsystems
// not yet built) and its library to this folder's CMakeLists.txt. The list sits
// above every library it calls; the registration functions stay with their
// libraries (the core's own in engine/core/registration).

namespace Engine {

// Runs every registration of the list in order. Call it once, on the main
// thread, before the application is created; a failed registration (for example
// a duplicate type name) throws and the program must not start.
void RunStartupRegistration();

} // namespace Engine
