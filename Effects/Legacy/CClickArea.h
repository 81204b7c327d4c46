#pragma once
// An invisible rectangle (view kind "CClickArea") that reports each click to
// its receiver with its tag, and does nothing else.
#include <cstdint>

#include "HostLibrary/CCustomView.h"

class IClickAreaReceiver;

class CClickArea : public CCustomView {
public:
    virtual void SetReceiver(IClickAreaReceiver* i_receiver, int32_t i_tag);
    int32_t Click(const ZvEventRecord& i_event) override;
    void Draw(const zovud::QDRect& i_area) override { DrawChildren(i_area); }

private:
    IClickAreaReceiver* m_receiver = nullptr;  // not owned
    int32_t m_tag = 0;
};
