#pragma once
// What the video messages and the falling snow read from the data set: the messages' lines and
// their speakers' names (locale), the video dialog's named values, the tape's sound and the
// music of a message, the three snow layers of "spr/environment.spr" and the hotel's snow masks.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/demogame/DemoGame.h"

namespace SoundGen {
struct BankPart;
}

namespace DemoGame {

class CLevelBuilder;
class CSprBuilder;

// The recorder's message (the story's quest that puts the recorder together plays it).
inline constexpr int32_t kRecorderVideoId = 9004;
// The final cut's two messages: the rescue's answer on the radio, and its helicopter over the
// yard in the morning (the named values FINAL_CUT_VIDEO_ID_1 and _2).
inline constexpr int32_t kFinalCutVideoId1 = 17901;
// The security card's message, the night watch's recording: played when a guest brings the
// card to the security terminal (a card's message has the card's id; HotelIds::kSecurityCard).
inline constexpr int32_t kSecurityCardVideoId = 18099;
// The guests' look at the card as they pick it up (the card's pick-up quest plays it; no object
// has this id, so the message gives nothing and the card stays a card until the terminal).
inline constexpr int32_t kSecurityCardFoundVideoId = 18097;
inline constexpr int32_t kFinalCutVideoId2 = 17902;
// The name plate under a speaker's avatar ("video-name-plate" of "spr/controls.spr").
inline constexpr int kVideoNamePlateWidth = 150;
inline constexpr int kVideoNamePlateHeight = 22;

// The rescue's radio (speaker code 6): its avatar is a radio set, not a face.
inline constexpr int32_t kRadioVoiceSpeaker = 6;

// Every message as "id" -> its lines in order, each a locale text that starts with the speaker's
// code (negative: the speaker leaves after the line); and the names of the messages' own
// speakers (codes 1 .. 9).
const std::map<int32_t, std::vector<std::string>>& VideoMessages();
const std::vector<std::string>& VideoSpeakerNames();
// Both as "<string>" elements of the locale.
std::string VideoStringsXml();
// "VIDEO_TEXT_WIDTH", "VIDEO_TAPE_SOUND_FADE_TIME" and the mirrored balloon's offset.
std::map<std::string, std::string> VideoGlobalValues();
// The tape's hiss ("tape", game part) and the music "minigame" (common part): the files and the
// bank entries.
void AddVideoSounds(std::vector<SFile>& files, std::vector<SoundGen::BankPart>& parts);
// "falling-snow-1" .. "-3": flakes scattered over 510 x 510 pictures, one size per layer, which
// the packer puts on one page of their own (the snow repeats the whole page).
void AddFallingSnowSprites(CSprBuilder& sprites);
// "video-baloon" of "spr/controls.spr": the video dialog's speech balloon (left side with the
// tail, a one-pixel middle column, right side).
void AddVideoDialogSprites(CSprBuilder& sprites);
// The snow masks of the hotel's inner rooms ("RoomSnowMasks", named as the rooms).
void AddSnowMasks(CLevelBuilder& level);

} // namespace DemoGame
