#pragma once
// Registration of the place model's reflected types: the thirteen property value types of
// place files, the mesh object (the modifiers' constructor argument) and the two modifier base
// classes. Called once from the ordered start-up list.
namespace PlaceSDK {

void RegisterPlaceTypes();

} // namespace PlaceSDK
