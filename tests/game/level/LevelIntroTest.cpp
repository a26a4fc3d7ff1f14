// The intro's script read against the demo's intro scene: the steps, their lines, cameras,
// lengths and sounds; the scripts that fail name their step; a script that does not parse
// leaves an intro without steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/place/PlaceObject.h"
#include "tests/game/level/LevelFixture.h"
#include "tools/demogame/Intro.h"

namespace LevelTest {

namespace {

// Each test puts an intro script in front of the demo data, lets the level's intro reader turn it
// into steps, and checks the steps, the log or the exception text. ReadIntro does the whole run in
// a fixed order: script file, game start, level with its resource set, intro scene, then the
// script. The level and its data stay in the base fixture's members, so the returned reference
// ends with TearDown. Tests that read several scripts therefore tear down and set up again between
// them.
class LevelIntro : public CLevelFixture
{
protected:
    // The script in front of the data set's, then the level's intro read as a new game reads it.
    CHotelLevel& ReadIntro(const std::string& script)
    {
        WriteOverride("xml/intro.xml", std::vector<uint8_t>(script.begin(), script.end()));
        Start();
        CHotelLevel& level = MakeLevel();
        // The steps look up their sub-scenes, layers and cameras in the intro's place file, so the
        // resource set loads the intro before the script is read. The level's own Load is not
        // called; MakeLevel only constructs it and gives it m_data.
        m_data->LoadIntro();
        level.Intro().Load();
        return level;
    }
    static std::string Script(const std::string& subScenes)
    {
        // The elements go in unescaped, so callers pass well-formed XML and can join several
        // sub-scenes in one string.
        return "<intro><subscenes>" + subScenes + "</subscenes></intro>";
    }
    bool Logged(const std::string& text) const { return m_work->LogText().find(text) != std::string::npos; }
    static std::string Texts(const CLevelIntro::CIntroStep& step)
    {
        std::string texts;
        // The comma depends on what is gathered so far: "A" and "B" give "A", then "A,B". A step
        // without lines gives an empty string.
        for (const Engine::CString& text : step.texts)
            texts += std::string(texts.empty() ? "" : ",") + text.c_str();
        return texts;
    }
};

TEST_F(LevelIntro, TheDemoScriptGivesThreeStepsWithTheirCamerasLengthsSoundsAndLines)
{
    CHotelLevel& level = ReadIntro(DemoGame::IntroXml());
    // An ASSERT, because the references below index three steps and must not be formed when fewer
    // were read.
    ASSERT_EQ(level.Intro().GetSteps().size(), 3u);
    const CLevelIntro::CIntroStep& road = *level.Intro().GetSteps()[0];
    const CLevelIntro::CIntroStep& talk = *level.Intro().GetSteps()[1];
    const CLevelIntro::CIntroStep& hotel = *level.Intro().GetSteps()[2];
    EXPECT_STREQ(road.name.c_str(), "road");
    EXPECT_FALSE(road.dialog);
    EXPECT_TRUE(road.sampleLoop);
    EXPECT_STREQ(road.sampleName.c_str(), "wind");
    EXPECT_DOUBLE_EQ(road.duration, DemoGame::SIntroOptions().roadSeconds);
    EXPECT_TRUE(talk.dialog);
    EXPECT_EQ(Texts(talk), "INTRO_LINE_1,INTRO_LINE_2,INTRO_LINE_3,INTRO_LINE_4");
    EXPECT_DOUBLE_EQ(talk.duration, DemoGame::SIntroOptions().talkSeconds);
    EXPECT_TRUE(hotel.musicOff);
    EXPECT_FALSE(hotel.sampleLoop);
    const char* cameras[] = {"cam-road", "cam-car", "cam-hotel"};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(level.Intro().GetSteps()[i]->camera);
        EXPECT_STREQ(level.Intro().GetSteps()[i]->camera->GetName().c_str(), cameras[i]);
    }
    // Nothing runs before the game screen starts it.
    EXPECT_FALSE(level.Intro().IsRunning());
    // A loaded intro that has not started is pending with index -1; index 0 would already be the
    // first step.
    EXPECT_EQ(level.Intro().GetStepIndex(), -1);
    EXPECT_TRUE(level.Intro().IsPending());
}

TEST_F(LevelIntro, LinesAreReadWithTheDialogAttributeUpToTheFirstGapAndAnOddCountIsSaid)
{
    struct SCase
    {
        const char* name;
        const char* attributes;
        bool dialog;
        const char* texts;
        bool oddLogged;
    };
    const SCase cases[] = {
        // "dialog" present but false: the lines are read, the step plays as a plain one.
        {"dialog no", R"(dialog="no" unit1_text_id="A" unit2_text_id="B")", false, "A,B", false},
        // Without "dialog" no line is read.
        {"no dialog", R"(unit1_text_id="A" unit2_text_id="B")", false, "", false},
        // unit1, unit2, unit4: the gap ends the list.
        {"gap", R"(dialog="yes" unit1_text_id="A" unit2_text_id="B" unit4_text_id="D")", true, "A,B", false},
        // Three lines: the last exchange has no second line, which the load says.
        {"odd", R"(dialog="yes" unit1_text_id="A" unit2_text_id="B" unit3_text_id="C")", true, "A,B,C", true},
    };
    // The framework sets up once before the body and tears down once after it, so each turn does
    // the reverse pair and the calls stay balanced.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CHotelLevel& level = ReadIntro(Script(std::string(R"(<subscene name="talk" camera_name="cam-car" )") +
                                              R"(camera_layer_name="Cameras" sample_name="" music_off="0" )" +
                                              c.attributes + "/>"));
        ASSERT_EQ(level.Intro().GetSteps().size(), 1u);
        EXPECT_EQ(level.Intro().GetSteps()[0]->dialog, c.dialog);
        EXPECT_EQ(Texts(*level.Intro().GetSteps()[0]), c.texts);
        // Compared with a bool so that both directions are checked: three lines must log it, two
        // or none must not. The logged step number counts from 1, while GetSteps() counts from 0.
        EXPECT_EQ(Logged("Step 1 ('talk') has 3 lines, an odd count: the second balloon of its last exchange stays "
                         "empty"),
                  c.oddLogged);
    }
}

TEST_F(LevelIntro, AFaultyStepThrowsNamingTheStepAndAScriptThatDoesNotParseHasNoSteps)
{
    // A valid first step makes the faulty one the second, so the "Step 2" in the messages shows
    // that the position is counted.
    const std::string good = R"(<subscene name="road" camera_name="cam-road" camera_layer_name="Cameras" )"
                             R"(sample_name="" music_off="no"/>)";
    struct SCase
    {
        const char* name;
        std::string second;
        const char* message;
    };
    // Each entry breaks one thing only; "car", for instance, is found in its layer but has the
    // wrong type.
    const SCase cases[] = {
        {"sub-scene missing",
         R"(<subscene name="tunnel" camera_name="cam-road" camera_layer_name="Cameras" sample_name="" )"
         R"(music_off="no"/>)",
         "CHotelLevel::LoadIntro() : FAILED : Step 2 ('tunnel') of 'xml/intro.xml': Can't find sub-scene 'tunnel' in "
         "place file 'place/intro.place'"},
        {"not a camera",
         R"(<subscene name="hotel" camera_name="car" camera_layer_name="Car" sample_name="" music_off="no"/>)",
         "CHotelLevel::LoadIntro() : FAILED : Step 2 ('hotel') of 'xml/intro.xml': Incompatible region type in "
         "'car', CameraObject requested"},
        {"music_off missing",
         R"(<subscene name="hotel" camera_name="cam-hotel" camera_layer_name="Cameras" sample_name=""/>)",
         "CHotelLevel::LoadIntro() : FAILED : Step 2 ('hotel') of 'xml/intro.xml': CXMLAttrList : FAILED : Can't "
         "find attribute 'music_off'"},
        {"layer missing",
         R"(<subscene name="hotel" camera_name="cam-hotel" camera_layer_name="Lens" sample_name="" music_off="1"/>)",
         "Step 2 ('hotel') of 'xml/intro.xml': Can't find layer 'Lens' in place file"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::string message;
        try {
            ReadIntro(Script(good + c.second));
            // Reached only when nothing was thrown; this text contains none of the expected
            // messages, so the check below fails and prints it.
            message = "<no exception>";
        } catch (const std::exception& error) {
            message = error.what();
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    TearDown();
    SetUp();
    // Both elements are left open. Unlike a faulty step this must not throw, since nothing here
    // catches an exception.
    CHotelLevel& level = ReadIntro("<intro><subscenes>");
    EXPECT_TRUE(level.Intro().GetSteps().empty());
    EXPECT_TRUE(Logged("CHotelLevel::LoadIntro() : 'xml/intro.xml' does not parse, the intro has no steps"));
}

} // namespace

} // namespace LevelTest
