#pragma once
// The program's one ordered list of registrations, run at start-up before the application
// object is made: the game's classes that data files name as text (the in-game interface's
// controls and dialogs, the world objects), then the engine's list
// (engine/startup/EngineRegistration.h). It lives beside the program because it is the one
// place that knows every library that registers types: it links them all, and nothing links it
// but the program, its tools and the tests that make game objects by class name.
//
// A game subsystem whose types are registered adds its call at its place in the list (see
// StartupRegistration.cpp) and its library to this folder's CMakeLists.txt.

namespace App {

// Runs the game's registrations and then the engine's list, in order. Call it once, on the main
// thread, before the application is created; a failed registration (for example a duplicate
// type name) throws and the program must not start.
void RunStartupRegistration();

} // namespace App
