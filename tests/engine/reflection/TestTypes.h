#pragma once
// Classes and value types that the reflection tests register: a small class
// tree with two bases (the second at a real offset), const and non-const
// accessors, one-parameter constructors and attributes.
#include <string>

#include "engine/core/base/Referenced.h"
#include "engine/reflection/Reflection.h"

namespace ReflectionTest {

// The object the animated wrappers are built around.
class CTestTarget : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CTestTarget, Engine::CReferenced)
public:
    int id = 0;
};

// Not a target: a counted object of another branch.
class CTestStranger : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CTestStranger, Engine::CReferenced)
};

class CTestAnimatable : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CTestAnimatable, Engine::CReferenced)
public:
    float animTime = 0.0f;
};

// A second, independent base with enough state to put it at a real offset.
class CTestEvents
{
    ORV_CLASS_DESC(CTestEvents)
public:
    virtual ~CTestEvents() = default;
    int handlers[40] = {};
    int eventCount = 3;
};

class CTestPlaceBase : public CTestAnimatable, public CTestEvents
{
    ORV_CLASS_DESC_BASES(CTestPlaceBase, CTestAnimatable, CTestEvents)
public:
    float GetAngle() const { return angle; }
    void SetAngle(float value) { angle = value; ++setCount; }
    bool GetHide() const { return hide; }
    void SetHide(bool value) { hide = value; ++setCount; }

    float angle = 0.0f;
    bool hide = false;
    int setCount = 0;
};

class CTestSprite : public CTestPlaceBase
{
    ORV_CLASS_DESC_BASE(CTestSprite, CTestPlaceBase)
public:
    static int liveCount;
    explicit CTestSprite(CTestTarget* pTarget) : target(pTarget) { ++liveCount; }
    ~CTestSprite() override { --liveCount; }

    float GetFrame() { return frame; }
    void SetFrame(float value) { frame = value; }
    Engine::CString GetLabel() { return label; }
    void SetLabel(Engine::CString value) { label = value; }

    CTestTarget* target;
    float frame = 0.0f;
    Engine::CString label;
};

class CTestMesh : public CTestPlaceBase
{
    ORV_CLASS_DESC_BASE(CTestMesh, CTestPlaceBase)
public:
    explicit CTestMesh(CTestTarget* pTarget) : target(pTarget) {}
    float GetOpacity() { return opacity; }
    void SetOpacity(float value) { opacity = value; }

    CTestTarget* target;
    float opacity = 1.0f;
};

// A class the registry never hears of, below a registered one.
class CTestUnregisteredSprite : public CTestSprite
{
    ORV_CLASS_DESC_BASE(CTestUnregisteredSprite, CTestSprite)
public:
    using CTestSprite::CTestSprite;
};

class CTestStyleAttribute : public Engine::Reflection::CCustomAttribute
{
    ORV_CLASS_DESC_BASE(CTestStyleAttribute, Engine::Reflection::CCustomAttribute)
public:
    explicit CTestStyleAttribute(int styleWord) : style(styleWord) {}
    int style;
};

class CTestWideStyleAttribute : public CTestStyleAttribute
{
    ORV_CLASS_DESC_BASE(CTestWideStyleAttribute, CTestStyleAttribute)
public:
    using CTestStyleAttribute::CTestStyleAttribute;
};

// Formats an int value with "%d"; used to test the formatter path.
class CTestIntFormatter : public Engine::Reflection::CTypeFormatter
{
public:
    void Format(Engine::CString& text, const Engine::Reflection::CValue& value) const override
    {
        text = Engine::FormatString("%d", value.ToInt());
    }
};

// Registers everything above once per process.
void RegisterTestTypes();

} // namespace ReflectionTest
