/*
 * Fills the registry with the value types and the small class hierarchy that the reflection tests
 * work on. Value types come first, then each class follows its registered base, so AddBase
 * receives a record that is already defined. Tests call the one function here before they look up
 * any of these types.
 */
#include "tests/engine/reflection/TestTypes.h"

namespace ReflectionTest {

int CTestSprite::liveCount = 0;

// May be called by any number of tests; the static flag lets only the first call register. Running
// it twice would give every class a new record, while pointers already taken would still refer to
// the old ones.
void RegisterTestTypes()
{
    using namespace Engine::Reflection;
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    // Only int names its comparator, calculator and formatter explicitly; the other value types
    // use the template's defaults.
    RegisterValueType<int, CTotalOrderComparator<int>, CDefaultCalculator<int>, CTestIntFormatter>("int");
    RegisterValueType<float>("float");
    RegisterValueType<bool>("bool");
    RegisterValueType<char>("char");
    RegisterValueType<unsigned char>("unsigned char");
    // Lookups by name are exact, so this type is found as "short int" and not as "short".
    RegisterValueType<short>("short int");
    RegisterValueType<unsigned short>("unsigned short int");
    RegisterValueType<unsigned int>("unsigned int");
    RegisterValueType<long>("long int");
    RegisterValueType<long long>("long long int");
    RegisterValueType<double>("double");
    RegisterValueType<std::string>("std::string");
    RegisterValueType<Engine::CString>("Engine::CString");

    CClassRegistration<Engine::CReferenced>::DefineType("Engine::CReferenced");
    CClassRegistration<Engine::CReferenced>::GetType()->SetAbstract(true);

    {
        using R = CClassRegistration<CTestTarget>;
        R::DefineType("Test::CTestTarget");
        R::AddBase(TypeOf<Engine::CReferenced>());
        R::AddDefaultConstructor();
    }
    {
        using R = CClassRegistration<CTestAnimatable>;
        R::DefineType("Test::CTestAnimatable");
        R::AddBase(TypeOf<Engine::CReferenced>());
        R::GetType()->SetAbstract(true);
    }
    // Has no registered base, so it stands apart from the CReferenced chain.
    CClassRegistration<CTestEvents>::DefineType("Test::CTestEvents");
    CClassRegistration<CTestEvents>::GetType()->SetAbstract(true);
    {
        using R = CClassRegistration<CTestPlaceBase>;
        R::DefineType("Test::CTestPlaceBase");
        R::AddBase(TypeOf<CTestAnimatable>());
        // Registered once on the base; sprites and meshes reach both properties through their base
        // list.
        R::AddAccessorProperty("Angle", &CTestPlaceBase::GetAngle, &CTestPlaceBase::SetAngle);
        R::AddAccessorProperty("Hide", &CTestPlaceBase::GetHide, &CTestPlaceBase::SetHide);
        // The attribute is created as a registry record, so it is released with the registry and
        // not by this function.
        R::GetType()->AddAttribute(CReflectionRegistry::GetInstance()->NewRecord<CTestStyleAttribute>(5));
    }
    {
        using R = CClassRegistration<CTestSprite>;
        R::DefineType("Test::CTestSprite");
        R::AddBase(TypeOf<CTestPlaceBase>());
        // The only constructor, so creating a sprite without a CTestTarget pointer fails.
        R::AddConstructor1<CTestTarget*>("pTarget");
        R::AddAccessorProperty("Frame", &CTestSprite::GetFrame, &CTestSprite::SetFrame);
        R::AddAccessorProperty("Label", &CTestSprite::GetLabel, &CTestSprite::SetLabel);
    }
    {
        using R = CClassRegistration<CTestMesh>;
        R::DefineType("Test::CTestMesh");
        R::AddBase(TypeOf<CTestPlaceBase>());
        R::AddConstructor1<CTestTarget*>("pTarget");
        R::AddAccessorProperty("Opacity", &CTestMesh::GetOpacity, &CTestMesh::SetOpacity);
    }
}

} // namespace ReflectionTest
