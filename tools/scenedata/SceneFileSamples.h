#pragma once
// Samples of scene chunks made by the scene writer, for the seed corpus of the scene-file
// fuzz target (fuzz/corpus/scene_file/, written by the command scenecorpus).
//
// Each sample is one "SCEN" chunk as the place file reads it:
//   current      version 0x106 as the scene writer makes it: two sub-scenes ("SBSC" 0x107
//                with named ranges, one disabled) sharing an object, compound controllers
//                (vector, colour, rotation) and key tables;
//   version_102  one sub-scene body without "SBSC", its objects in the inline form;
//   version_103  sub-scene bodies with "SBSC" 0x103 (name, time span), inline objects;
//   version_104  sub-scenes as object references, "SBSC" 0x104 (enabled word);
//   version_105  "SBSC" 0x105, which names the animatable part again inside.
// The current writer no longer makes the older versions, so they are put together field by
// field here (the inline form: see CSubScene::ReadInlineObject).
//
// The scene classes must be registered (the start-up list) before the samples are made.
#include <vector>

#include "tools/scenedata/SceneSamples.h"

namespace Tools {

std::vector<CSceneSample> MakeSceneFileSamples();

} // namespace Tools
