#pragma once
// The engine's ordered list of registrations: every engine class and value type that data
// files or code name as text enters the reflection registry here, and the few global tables
// that must be filled before the first frame are set up. The program's list
// (app/startup/StartupRegistration.h) registers the game's types and then runs it; an engine
// test or tool that makes only engine objects by name runs it alone.
//
// Libraries never register from static initialisers (the linker drops unreferenced objects of
// static libraries, and the order across files is not defined). Each library exposes plain
// registration functions instead, and this list calls them in the fixed order; the order
// decides the numbering of class descriptors and the layout of the registry's arena, not
// correctness (a type named before its own registration is made empty and completed later).
//
// An engine library whose types are registered adds its call at its place in the list and its
// library to this folder's CMakeLists.txt. The list links engine libraries only (nothing under
// engine/ includes game/; scripts/check_layers.py refuses it). The registration functions stay
// with their libraries (the core's own in engine/core/registration).

namespace Engine {

// Runs every registration of the engine's list in order. Call it once, on the main thread,
// before the application is created (the program's list does); a failed registration (for
// example a duplicate type name) throws and the program must not start.
void RunEngineRegistration();

} // namespace Engine
