#pragma once
// Line-break opportunities of UTF-16 text by the Unicode line-breaking algorithm (UAX #14) in
// its pair-table form, as the text tool's word wrap uses them.
//
// Tailoring (what differs from the full algorithm of the standard's current version):
// - Classes are looked up per UTF-16 code unit from a table of all 65,536 units; a surrogate
//   is SG (resolved to AL), so a character beyond U+FFFF breaks like a letter.
// - The pair table has the standard's 27 classes; the classes added to the standard later
//   are resolved to them first: HL and RI to AL, EB, EM and CB to ID, ZWJ to CM; and, as the
//   standard's first rule says, AI, SG and XX to AL and CJ to NS. SA (scripts that need a
//   dictionary to find words) is resolved to AL: such text breaks only at spaces and
//   punctuation.
// - Numbers follow the pair form of the numeric rule (LB25 as pairs), not its regular
//   expression.
// The table's Unicode version is kLineBreakUnicodeVersion; tools/linebreak generates it.
#include <cstdint>

namespace Engine::Graphics {

// The line-break classes. The first 27 are the pair table's rows and columns.
enum ELineBreakClass : uint8_t
{
    LB_OP, LB_CL, LB_CP, LB_QU, LB_GL, LB_NS, LB_EX, LB_SY, LB_IS, LB_PR, LB_PO, LB_NU, LB_AL, LB_ID,
    LB_IN, LB_HY, LB_BA, LB_BB, LB_B2, LB_ZW, LB_CM, LB_WJ, LB_H2, LB_H3, LB_JL, LB_JV, LB_JT,
    // Mandatory breaks and spaces, handled by the rules around the table.
    LB_BK, LB_CR, LB_LF, LB_NL, LB_SP,
    // Resolved to one of the table's classes first.
    LB_AI, LB_SG, LB_XX, LB_SA, LB_CJ, LB_HL, LB_RI, LB_EB, LB_EM, LB_ZWJ, LB_CB,
};
constexpr int32_t kLineBreakPairClasses = 27;
constexpr int32_t kLineBreakClassCount = 43;

// The break code of a character, written for each code unit of a text.
enum ELineBreakCode : uint8_t
{
    // A position the algorithm passes over; counts as no break (ComputeLineBreaks writes
    // every position of the text it is given, so only callers' own buffers hold it).
    LINEBREAK_NONE = 0,
    // The last character of the text.
    LINEBREAK_LAST = 1,
    // A line may end after this character (mandatory breaks included: see IsMandatoryLineBreak).
    LINEBREAK_ALLOWED = 2,
    // The line must not end after this character.
    LINEBREAK_PROHIBITED = 3,
};

// The Unicode version of the class table ("15.0.0").
extern const char kLineBreakUnicodeVersion[];

// The class of a code unit, as the standard's data gives it.
ELineBreakClass GetLineBreakClass(char16_t unit);
// The class's two- or three-letter name ("AL"), "??" out of range.
const char* GetLineBreakClassName(ELineBreakClass cls);
// The class that the algorithm works with: one of the 27 table classes or BK, CR, LF, NL, SP.
ELineBreakClass ResolveLineBreakClass(ELineBreakClass cls);

// Writes the break code of each of the `length` code units of `text` into `codes` (as many
// entries): after a mandatory break the text starts again as at its beginning, and the last
// unit gets LINEBREAK_LAST. Nothing happens for no text or a length of 0 or less.
void ComputeLineBreaks(const char16_t* text, int32_t length, uint8_t* codes);

// True when a line must end after text[index] (BK, LF, NL, or CR not followed by LF); false
// for an index outside the text.
bool IsMandatoryLineBreak(const char16_t* text, int32_t length, int32_t index);

} // namespace Engine::Graphics
