/*
 * One function puts the records of the kit's 2D classes into the shared class list. It first has
 * the core's records registered, then walks a local table and hands over each record in turn.
 */
#include "MKitControlClasses.h"

#include "MClassRecord.h"
#include "MBase2D.h"
#include "MButton.h"
#include "MCheckButton.h"
#include "MColumnImage.h"
#include "MColumnInfo.h"
#include "MColumnText.h"
#include "MComboBox.h"
#include "MControl.h"
#include "MEditBox.h"
#include "MFrame.h"
#include "MFrame2.h"
#include "MKitClasses.h"
#include "MListBox.h"
#include "MPage.h"
#include "MProgressBar.h"
#include "MRadioButton.h"
#include "MRectObject.h"
#include "MResource2DInfo.h"
#include "MScrollBar.h"
#include "MStatic.h"
#include "MWave.h"

void MRegisterKitControlClasses()
{
    // Must come before the loop: the list is searched from its front, so the core's records win
    // over these where ids clash.
    MRegisterKitClasses();
    // In the kit's table order; records without a create operation or id are passed over.
    MClassRecord *const records[] = {
        &MBase2D::s_Class,      &MRectBaseVector::s_Class, &MRectObject::s_Class,  &MControl::s_Class,
        &MStatic::s_Class,      &MFrame::s_Class,          &MFrame2::s_Class,      &MButton::s_Class,
        &MCheckButton::s_Class, &MRadioButton::s_Class,    &MScrollBar::s_Class,   &MProgressBar::s_Class,
        &MComboBox::s_Class,    &MEditBox::s_Class,        &MListBox::s_Class,     &MResource2DInfo::s_Class,
        &MWave::s_Class,        &MColumnInfo::s_Class,     &MColumnImage::s_Class, &MColumnText::s_Class,
        &MPage::s_Class,
    };
    // Table order becomes list order, so a new record's place decides its rank.
    for (MClassRecord *record : records)
        MClassRecord::Register(record);
}
