/*
 * Counts the help pages of the active locale and shows one of them at a time. The setup counts
 * first, then connects the buttons and gives the picture its sprite, and only then shows a page.
 * After that each click moves currentPage by at most one and calls ShowPage, which derives the
 * whole display from currentPage and pageCount.
 */
#include "game/ui/HotelHelpDlg.h"

#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/MenuStatic.h"
#include "game/ui/UiConstants.h"

using Engine::Controls::CBaseControl;
using Engine::Controls::CButton;
using Engine::Controls::STYLE_DISABLED;

namespace {

void SetDisabled(CBaseControl& control, bool disabled)
{
    control.SetStyle(disabled ? (control.GetStyle() | STYLE_DISABLED) : (control.GetStyle() & ~STYLE_DISABLED));
}

} // namespace

Engine::CString CHotelHelpDlg::GetPageKey(int32_t index)
{
    return Engine::FormatString(HotelUi::kHelpPageKeyFormat, index + 1);
}

void CHotelHelpDlg::OnInitDialog()
{
    CMenuResizebleDialog::OnInitDialog();
    // The count doubles as the index of the next page to try: with three strings present, indices
    // 0 to 2 are found, index 3 asks for HELP_4 and the loop ends at 3.
    pageCount = 0;
    if (const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager())
        while (locale->HasString(GetPageKey(pageCount).c_str()))
            ++pageCount;
    if (pageCount == 0)
        CLog::Get().WriteLine("CHotelHelpDlg::OnInitDialog() : the locale has no '%s': the help has no pages",
                              GetPageKey(0).c_str());
    GetChildByIDAs<CButton>(HotelUi::kHelpPrevious)->GetClickEvent().AddHandler(this, &CHotelHelpDlg::OnPrevPage);
    GetChildByIDAs<CButton>(HotelUi::kHelpNext)->GetClickEvent().AddHandler(this, &CHotelHelpDlg::OnNextPage);
    auto* picture = GetChildByIDAs<CMenuStatic>(HotelUi::kHelpPicture);
    if (auto* object = Engine::Graphics::PlaceFile::CPlaceFileObject::Of(picture->GetPlaceObject()))
        picture->SetSprite(Engine::Graphics::PlaceFile::GetSpriteRegion(*object).instance);
    ShowPage();
}

void CHotelHelpDlg::ShowPage()
{
    // In a book of no pages pageCount - 1 is -1, so page 0 already disables the next button as
    // well.
    SetDisabled(*GetChildByID(HotelUi::kHelpNext), currentPage >= pageCount - 1);
    SetDisabled(*GetChildByID(HotelUi::kHelpPrevious), currentPage <= 0);
    GetChildByIDAs<CMenuStatic>(HotelUi::kHelpPicture)->frame = currentPage;
    CBaseControl* text = GetChildByID(HotelUi::kHelpText);
    CBaseControl* counter = GetChildByID(HotelUi::kHelpCounter);
    // Must return before the text lookup below, which uses the locale manager without a null test;
    // a zero count may mean that there is none.
    if (pageCount == 0) {
        text->SetTextW(Engine::CWideString());
        counter->SetText(Engine::FormatString(" %d/%d", 0, 0));
        return;
    }
    text->SetTextW(HotelUi::GetActiveLocaleManager()->FindStringText(GetPageKey(currentPage).c_str()));
    counter->SetText(Engine::FormatString(" %d/%d", currentPage + 1, pageCount));
}

bool CHotelHelpDlg::OnPrevPage(const Engine::ref_ptr<CButton>& /*sender*/)
{
    if (currentPage > 0)
        --currentPage;
    ShowPage();
    return true;
}

bool CHotelHelpDlg::OnNextPage(const Engine::ref_ptr<CButton>& /*sender*/)
{
    if (currentPage < pageCount - 1)
        ++currentPage;
    ShowPage();
    return true;
}
