#include "RaCCustomFrame.h"

#include "RaCToolTipMgr.h"

#include "MClassRecord.h"

namespace
{
MObject *CreateCustomFrame()
{
    return new RaCCustomFrame;
}
} // namespace

MClassRecord RaCCustomFrame::s_Class("RaCCustomFrame", &RaCFrameCommon::s_Class, CreateCustomFrame, 0x2080900,
                                     MClassRecord::REGISTER_LATER);
MClassRecord RaCCustomToolTip::s_Class("RaCCustomToolTip", &RaCCustomFrame::s_Class, nullptr, 0,
                                       MClassRecord::REGISTER_LATER);

RaCCustomFrame::RaCCustomFrame() : m_HideTime(0), m_Hold(0)
{
}

const MClassRecord *RaCCustomFrame::GetRuntimeClass() const
{
    return &s_Class;
}

RaCCustomToolTip::~RaCCustomToolTip()
{
    GetToolTipMgr()->ForgetToolTip(this);
}

const MClassRecord *RaCCustomToolTip::GetRuntimeClass() const
{
    return &s_Class;
}

bool RaCCustomToolTip::Destroy()
{
    GetToolTipMgr()->ForgetToolTip(this);
    return RaCCustomFrame::Destroy();
}

RaCCustomToolTip *RaCCustomToolTip::SetToolTipText(const char *)
{
    return this;
}
