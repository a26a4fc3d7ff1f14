#include "engine/render2d/LineBreak.h"

#include <array>
#include <cstddef>

namespace Engine::Graphics {

namespace {

// What the pair table says about a break between a character of class `before` (the last one
// that is not a space, with its combining marks) and the next one.
enum EPairAction : uint8_t
{
    PAIR_DIRECT,     // a break is allowed, with or without spaces between them
    PAIR_INDIRECT,   // a break is allowed only when spaces stand between them
    PAIR_PROHIBITED, // no break, whatever stands between them
};

constexpr bool Is(ELineBreakClass c, ELineBreakClass a, ELineBreakClass b) { return c == a || c == b; }

constexpr bool IsHangul(ELineBreakClass c) { return c == LB_JL || c == LB_JV || c == LB_JT || c == LB_H2 || c == LB_H3; }

// The pairs that the rules from LB19 on keep together when nothing stands between them.
constexpr bool KeepsNeighboursTogether(ELineBreakClass b, ELineBreakClass a)
{
    return b == LB_WJ || b == LB_GL                                            // LB11, LB12
           || (a == LB_GL && !Is(b, LB_BA, LB_HY))                             // LB12a
           || a == LB_QU || b == LB_QU                                         // LB19
           || a == LB_BA || a == LB_HY || a == LB_NS || b == LB_BB             // LB21
           || a == LB_IN                                                       // LB22
           || (b == LB_AL && a == LB_NU) || (b == LB_NU && a == LB_AL)         // LB23
           || (b == LB_PR && a == LB_ID) || (b == LB_ID && a == LB_PO)         // LB23a
           || (Is(b, LB_PR, LB_PO) && a == LB_AL) || (b == LB_AL && Is(a, LB_PR, LB_PO)) // LB24
           || (Is(b, LB_CL, LB_CP) && Is(a, LB_PO, LB_PR))                     // LB25 as pairs
           || (b == LB_NU && Is(a, LB_PO, LB_PR)) || (Is(b, LB_PO, LB_PR) && Is(a, LB_OP, LB_NU))
           || (Is(b, LB_HY, LB_IS) && a == LB_NU) || (Is(b, LB_NU, LB_SY) && a == LB_NU)
           || (b == LB_JL && (Is(a, LB_JL, LB_JV) || Is(a, LB_H2, LB_H3)))     // LB26
           || (Is(b, LB_JV, LB_H2) && Is(a, LB_JV, LB_JT)) || (Is(b, LB_JT, LB_H3) && a == LB_JT)
           || (IsHangul(b) && a == LB_PO) || (b == LB_PR && IsHangul(a))       // LB27
           || (b == LB_AL && a == LB_AL)                                       // LB28
           || (b == LB_IS && a == LB_AL)                                       // LB29
           || (Is(b, LB_AL, LB_NU) && a == LB_OP) || (b == LB_CP && Is(a, LB_AL, LB_NU)); // LB30
}

// One entry of the pair table, from the rules of the standard that hold between two table
// classes. A combining mark stands for a letter here: directly after its base it never gets
// this far (LB9), and after spaces it is a letter (LB10).
constexpr EPairAction PairAction(ELineBreakClass b, ELineBreakClass a)
{
    if (b == LB_CM)
        b = LB_AL;
    if (a == LB_CM)
        a = LB_AL;
    if (a == LB_ZW)
        return PAIR_PROHIBITED; // LB7
    if (b == LB_ZW)
        return PAIR_DIRECT; // LB8
    if (a == LB_WJ || a == LB_CL || a == LB_CP || a == LB_EX || a == LB_IS || a == LB_SY)
        return PAIR_PROHIBITED; // LB11, LB13
    if (b == LB_OP || (b == LB_QU && a == LB_OP) || (Is(b, LB_CL, LB_CP) && a == LB_NS) || (b == LB_B2 && a == LB_B2))
        return PAIR_PROHIBITED; // LB14 to LB17: also across spaces
    // Spaces allow a break before anything else (LB18).
    return KeepsNeighboursTogether(b, a) ? PAIR_INDIRECT : PAIR_DIRECT;
}

using PairTable = std::array<std::array<EPairAction, kLineBreakPairClasses>, kLineBreakPairClasses>;

constexpr PairTable MakePairTable()
{
    PairTable table{};
    for (int32_t b = 0; b < kLineBreakPairClasses; ++b)
        for (int32_t a = 0; a < kLineBreakPairClasses; ++a)
            table[size_t(b)][size_t(a)] = PairAction(ELineBreakClass(b), ELineBreakClass(a));
    return table;
}

constexpr PairTable kPairTable = MakePairTable();

ELineBreakClass ClassAt(const char16_t* text, int32_t index)
{
    return ResolveLineBreakClass(GetLineBreakClass(text[index]));
}

bool EndsLine(ELineBreakClass here, ELineBreakClass next)
{
    return here == LB_BK || here == LB_LF || here == LB_NL || (here == LB_CR && next != LB_LF); // LB4, LB5
}

// The class a paragraph's first character stands for: spaces at its start behave as after a
// word joiner (no break before them, a break after them), a combining mark as a letter (LB10).
ELineBreakClass FirstClass(ELineBreakClass first)
{
    if (first == LB_SP)
        return LB_WJ;
    if (first == LB_CM)
        return LB_AL;
    return first;
}

// The code between `here` and `next`; `before` is the class that the pair table reads, kept
// over spaces and combining marks.
uint8_t BreakBetween(ELineBreakClass& before, ELineBreakClass here, ELineBreakClass next)
{
    switch (next)
    {
    case LB_BK:
    case LB_CR:
    case LB_LF:
    case LB_NL:
        return LINEBREAK_PROHIBITED; // LB6
    case LB_SP:
        return LINEBREAK_PROHIBITED; // LB7; the class before the spaces stays
    case LB_CM:
        // LB9: a mark belongs to its base, which keeps its class; after spaces or a zero
        // width space it stands alone as a letter (LB10).
        if (here != LB_SP && before != LB_ZW)
            return LINEBREAK_PROHIBITED;
        next = LB_AL;
        break;
    default:
        break;
    }
    const EPairAction action = kPairTable[before][next];
    before = next;
    if (action == PAIR_DIRECT || (action == PAIR_INDIRECT && here == LB_SP))
        return LINEBREAK_ALLOWED;
    return LINEBREAK_PROHIBITED;
}

// The codes of one paragraph, from `start` up to and including its mandatory break (or the
// end of the text); returns the index after it.
int32_t BreakParagraph(const char16_t* text, int32_t length, int32_t start, uint8_t* codes)
{
    ELineBreakClass here = ClassAt(text, start);
    ELineBreakClass before = FirstClass(here);
    for (int32_t i = start; i + 1 < length; ++i)
    {
        const ELineBreakClass next = ClassAt(text, i + 1);
        if (EndsLine(here, next))
        {
            codes[i] = LINEBREAK_ALLOWED;
            return i + 1;
        }
        codes[i] = BreakBetween(before, here, next);
        here = next;
    }
    codes[length - 1] = LINEBREAK_LAST;
    return length;
}

} // namespace

const char* GetLineBreakClassName(ELineBreakClass cls)
{
    static const char* const kNames[kLineBreakClassCount] = {
        "OP", "CL", "CP", "QU", "GL", "NS", "EX", "SY", "IS", "PR", "PO", "NU", "AL", "ID", "IN",
        "HY", "BA", "BB", "B2", "ZW", "CM", "WJ", "H2", "H3", "JL", "JV", "JT", "BK", "CR", "LF",
        "NL", "SP", "AI", "SG", "XX", "SA", "CJ", "HL", "RI", "EB", "EM", "ZWJ", "CB"};
    return cls < kLineBreakClassCount ? kNames[cls] : "??";
}

ELineBreakClass ResolveLineBreakClass(ELineBreakClass cls)
{
    switch (cls)
    {
    case LB_AI:
    case LB_SG:
    case LB_XX:
    case LB_SA:
    case LB_HL:
    case LB_RI:
        return LB_AL;
    case LB_CJ:
        return LB_NS;
    case LB_EB:
    case LB_EM:
    case LB_CB:
        return LB_ID;
    case LB_ZWJ:
        return LB_CM;
    default:
        return cls < kLineBreakClassCount ? cls : LB_AL;
    }
}

void ComputeLineBreaks(const char16_t* text, int32_t length, uint8_t* codes)
{
    if (!text || !codes || length <= 0)
        return;
    for (int32_t i = 0; i < length;)
        i = BreakParagraph(text, length, i, codes);
}

bool IsMandatoryLineBreak(const char16_t* text, int32_t length, int32_t index)
{
    if (!text || index < 0 || index >= length)
        return false;
    const ELineBreakClass next = index + 1 < length ? ClassAt(text, index + 1) : LB_XX;
    return EndsLine(ClassAt(text, index), next);
}

} // namespace Engine::Graphics
